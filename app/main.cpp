// tiliora: the desktop entry point.
#include <cstdio>

int main() {
    std::puts("Tiliora: start-up only, no window yet.");
    return 0;
}
