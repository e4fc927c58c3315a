// The one application object; the framework's entry runs it.
#include "app/DirectoryApp.h"

CDirectoryApp theApp;
