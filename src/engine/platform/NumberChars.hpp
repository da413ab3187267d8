#pragma once
// Floating-point <charconv>: the standard library's own where it has it (libstdc++), the same
// results from the C library's strtod and snprintf where it has only the integer conversions
// (the libc++ 13 of the web toolchain). Plain decimal text only, as from_chars takes it: no
// leading spaces or '+', no hexadecimal; "inf" and "nan" as from_chars reads them.

#include <charconv>
#include <system_error>

#if !defined(__cpp_lib_to_chars)
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#endif

namespace engine {

#if defined(__cpp_lib_to_chars)

/// std::from_chars of a double in the general format.
inline std::from_chars_result DoubleFromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value, std::chars_format::general);
}
/// std::from_chars of a float in the general format.
inline std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
  return std::from_chars(first, last, value, std::chars_format::general);
}
/// std::to_chars of `value` with the shortest digits that read back as `value` ("1", "0.99").
inline std::to_chars_result ShortestChars(char* first, char* last, float value) {
  return std::to_chars(first, last, value);
}

#else

namespace number_chars_detail {

// The longest run from `first` that from_chars would take as decimal text, as a C string.
inline std::string DecimalPrefix(const char* first, const char* last) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  auto isWord = [&](const char* word) {
    const std::size_t n = std::strlen(word);
    return static_cast<std::size_t>(last - p) >= n && strncasecmp(p, word, n) == 0;
  };
  if (isWord("infinity")) return std::string(first, p + 8);
  if (isWord("inf") || isWord("nan")) return std::string(first, p + 3);
  const char* digits = p;
  while (p != last && *p >= '0' && *p <= '9') ++p;
  if (p != last && *p == '.') {
    ++p;
    while (p != last && *p >= '0' && *p <= '9') ++p;
  }
  if (p == digits || (p == digits + 1 && *digits == '.')) return std::string();
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* e = p + 1;
    if (e != last && (*e == '+' || *e == '-')) ++e;
    const char* exponentDigits = e;
    while (e != last && *e >= '0' && *e <= '9') ++e;
    if (e != exponentDigits) p = e;
  }
  return std::string(first, p);
}

/// from_chars through the C library's `parse` (strtod or strtof) of the decimal prefix.
template <class T, class Parse>
std::from_chars_result ParsedFromChars(const char* first, const char* last, T& value, Parse parse) {
  const std::string text = DecimalPrefix(first, last);
  if (text.empty()) return {first, std::errc::invalid_argument};
  errno = 0;
  const T parsed = parse(text.c_str());
  const char* end = first + text.size();
  // A subnormal result is still a result (as the standard library's); zero or infinity is not.
  if (errno == ERANGE && (parsed == 0 || !std::isfinite(parsed)))
    return {end, std::errc::result_out_of_range};
  value = parsed;
  return {end, std::errc()};
}

}  // namespace number_chars_detail

inline std::from_chars_result DoubleFromChars(const char* first, const char* last, double& value) {
  return number_chars_detail::ParsedFromChars(
      first, last, value, [](const char* text) { return std::strtod(text, nullptr); });
}

inline std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
  return number_chars_detail::ParsedFromChars(
      first, last, value, [](const char* text) { return std::strtof(text, nullptr); });
}

namespace number_chars_detail {

// The first of printf's `format` texts, by growing precision, that reads back as `value`.
template <class Number>
std::to_chars_result Shortest(char* first, char* last, Number value, const char* format, int lowest,
                              int highest) {
  char text[48];
  int length = 0;
  for (int precision = lowest; precision <= highest; ++precision) {
    length = std::snprintf(text, sizeof text, format, precision, static_cast<double>(value));
    if (static_cast<Number>(std::strtod(text, nullptr)) == value) break;
  }
  if (length < 0 || length > last - first) return {last, std::errc::value_too_large};
  std::memcpy(first, text, static_cast<std::size_t>(length));
  return {first + length, std::errc()};
}

}  // namespace number_chars_detail

// printf's %g picks fixed or scientific by the exponent, not by length: the digits are the
// shortest, the form can differ from the standard library's for large whole numbers.
inline std::to_chars_result ShortestChars(char* first, char* last, float value) {
  return number_chars_detail::Shortest(first, last, value, "%.*g", 1, 9);
}

#endif

}  // namespace engine
