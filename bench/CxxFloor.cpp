// Starts with the C++ run-time loaded and exits: the floor of a design command without Qt.
#include <iostream>
#include <string>

int main(int argc, char**) {
    const std::string text(static_cast<std::size_t>(argc), ' ');
    std::cout << text.substr(1);
    return 0;
}
