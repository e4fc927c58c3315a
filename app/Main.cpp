// The one application object; the framework's entry runs it.
#include "DirectoryApp.h"

CDirectoryApp theApp;
