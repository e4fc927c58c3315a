#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Every GDI object this program creates while a GdiCreations lives: the
// program's calls into gdi32 that make bitmaps, palettes, regions, memory
// device contexts, brushes, pens and fonts are routed through recorders by
// rewriting the program's import table. Wine counts no GDI objects per
// process, so a leak shows only as a handle that is still an object.
class GdiCreations {
public:
    struct Creation {
        HGDIOBJ handle;
        const char* function;  // the gdi32 function that made it
        DWORD type;            // GetObjectType when it was made: OBJ_BITMAP, OBJ_PAL, OBJ_REGION, ...
    };

    GdiCreations();
    ~GdiCreations();
    GdiCreations(const GdiCreations&) = delete;
    GdiCreations& operator=(const GdiCreations&) = delete;

    // Whether every function could be routed (false: the import table has
    // none of them, so nothing would be seen).
    bool Hooked() const noexcept { return hooked_; }

    const std::vector<Creation>& All() const noexcept { return made_; }
    std::vector<Creation> StillAlive() const;     // GetObjectType is not 0
    std::size_t CountOf(DWORD objectType) const;  // made so far, alive or not

    static std::string Describe(const std::vector<Creation>& creations);

private:
    std::vector<Creation> made_;
    bool hooked_ = false;
};
