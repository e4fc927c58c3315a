// The one application object of the dialog tests.
#include "framework/WinApp.h"

#include <gtest/gtest.h>

CWinApp theApp;

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
