#pragma once

// The search options a user may turn on; each starts off, so that the
// window's search is as defined until the user asks otherwise.
struct SearchOptions {
    bool ignoreCase = false;       // letter case folded, Cyrillic and Latin, Ё/ё included
    bool yoAsYe = false;           // ё counts as е
    bool searchAsYouType = false;  // an edit in a criteria box searches after a pause
    bool forgiving = false;        // the rows ranked by the forgiving rules, each box read by them
};
