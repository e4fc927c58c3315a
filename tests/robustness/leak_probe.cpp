// Leaks one block on purpose: the test that runs it passes only when
// LeakSanitizer reports the leak, so a sanitized build whose leak checking
// has been turned off cannot pass unnoticed.
#include <cstdlib>

void* volatile lastBlock;

int main()
{
    lastBlock = std::malloc(4096);
    lastBlock = nullptr;
    return 0;
}
