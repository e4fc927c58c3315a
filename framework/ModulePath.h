#pragma once

#include <filesystem>

// The running executable's full path.
std::filesystem::path ModulePath();
