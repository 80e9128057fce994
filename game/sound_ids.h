// The sound effects by id: what the core asks to be heard (sound_requests in game.h) and what
// sound/ plays. A header of its own, so that sound/ knows the ids and nothing else of the core.
#pragma once

// Sound ids. A smaller priority number passed with an id is the more important sound.
constexpr int SOUND_STOP = -1;       // stops whatever plays
constexpr int SOUND_MOVE = 0;        // the cursor moved
constexpr int SOUND_SWAP = 1;        // a swap started
constexpr int SOUND_CLEAR = 2;       // a clear runs (looped)
constexpr int SOUND_DANGER = 3;      // panels near the top (looped)
constexpr int SOUND_GAME_OVER = 4;   // game over
constexpr int SOUND_FANFARE = 5;     // game start, all-clear bonus
constexpr int SOUND_CONTINUE = 6;    // the continue prompt opens
constexpr int SOUND_TOPPED_OUT = 7;  // the field topped out
constexpr int SOUND_COUNT = 8;
