// Put before every test program of the browser build (they run under node with the machine's
// files). /proc/self/exe would name node itself: the test program's path is its script's,
// without ".js", so that what the program finds beside itself (doc/manual.html) is found.
Module.preRun = (Module.preRun || []).concat([function () {
  const readlink = FS.readlink;
  FS.readlink = function (path) {
    if (path === "/proc/self/exe") return process.argv[1].replace(/\.js$/, "");
    return readlink.apply(FS, arguments);
  };
}]);
