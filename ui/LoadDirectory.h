#pragma once

#include <windows.h>

#include "directory/Directory.h"
#include "directory/ReadError.h"

#include "directory/FileIdentity.h"

// Reads test.TTT and UUUU.str from the current directory, as one pair. A
// file that cannot be opened is reported in a box, the main window is asked
// to close, and the result is false. A damaged file throws ReadError past
// this function. loaded: the files read.
bool LoadDirectory(DirectoryRef directory, PairIdentity* loaded = nullptr);

// The pair now in the current directory, read again into directory while
// the window goes on: false after a box that says why, and the window keeps
// the directory it has.
bool ReloadDirectory(DirectoryRef directory, PairIdentity& loaded);

// The pair now in the current directory, when it is whole and not the one
// loaded.
bool NewerDirectoryThere(const PairIdentity& loaded);

// After test.TTT broke off, UUUU.str is still read from the current
// directory, so that the window can offer the streets and name them in the
// addresses of the records read whole. Damage to it as well keeps the names
// read before it; the first error is the one reported.
void ReadStreetsAfterDamagedRecords(const ReadError& error, StreetTable& streets);
