#include "base/ZMNumberFormat.h"

#include <locale>
#include <sstream>

namespace {

struct ThousandsByComma : std::numpunct<char> {
    char do_thousands_sep() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
};

}  // namespace

std::string dotted(std::int64_t value) {
    std::ostringstream text;
    text.imbue(std::locale(std::locale::classic(), new ThousandsByComma));
    text << value;
    return text.str();
}
