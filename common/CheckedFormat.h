#pragma once
// Texts used as formats. A language text or a screen script's text may carry
// printf conversions ("Sending information (%d)..."), but such a text is data: a
// wrong or hostile one must never read an argument that is not there, read one
// as the wrong type, or write through "%n". FormatChecked uses the text as a
// format only when its conversions match the arguments it is given, in order and
// kind, and shows it literally otherwise. Text from a peer is only ever an
// argument, never the format.
//
// Conversions accepted: an int argument takes d, i, u, x, X, o or c; a floating
// one f, F, e, E, g, G, a or A; a text s. Flags, a width and a precision in
// digits are allowed, "*" widths and length modifiers are not; "%%" is a percent
// sign. A format may use fewer arguments than it is given, never more.
#include <string>
#include <type_traits>

namespace checked_format {

// The letter of an argument's kind: 'd' (integers), 'f' (floating), 's' (text).
template <class T>
constexpr char KindOf() {
    using U = std::decay_t<T>;
    if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>)
        return 's';
    else if constexpr (std::is_floating_point_v<U>)
        return 'f';
    else {
        static_assert(std::is_integral_v<U> || std::is_enum_v<U>, "int, float or text arguments");
        return 'd';
    }
}

template <class T>
    requires std::is_arithmetic_v<T> || std::is_enum_v<T>
auto Pass(const T& value) {
    if constexpr (std::is_floating_point_v<T>)
        return static_cast<double>(value);
    else
        return static_cast<int>(value);
}

inline const char* Pass(const char* value) {
    return value ? value : "";
}

inline const char* Pass(const std::string& value) {
    return value.c_str();
}

template <class T>
constexpr char KindOfArg() {
    if constexpr (std::is_same_v<std::decay_t<T>, std::string>)
        return 's';
    else
        return KindOf<T>();
}

// The formatted text (vsnprintf, at most 4095 bytes); only called with a format
// FormatMatches accepted for the arguments' kinds.
std::string Format(const char* format, ...);

}  // namespace checked_format

// True when every conversion of format matches the next letter of kinds ('d',
// 'f', 's'), there are no more conversions than letters, and nothing else in the
// format reads an argument or writes through one.
bool FormatMatches(const char* format, const char* kinds);

// The format with the arguments when they match it (see above), else the format
// itself. A null format gives "".
template <class... Args>
std::string FormatChecked(const char* format, const Args&... args) {
    if (format == nullptr)
        return std::string();
    static constexpr char kinds[] = {checked_format::KindOfArg<Args>()..., '\0'};
    if (!FormatMatches(format, kinds))
        return std::string(format);
    return checked_format::Format(format, checked_format::Pass(args)...);
}
