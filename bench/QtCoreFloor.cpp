// Starts, links Qt Core, asks for the system locale's decimal point, and exits: the least that
// quelba-design must pay before it designs anything.
#include <QLocale>

int main() { return QLocale::system().decimalPoint().isEmpty() ? 1 : 0; }
