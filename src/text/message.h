#ifndef VELUNOR_TEXT_MESSAGE_H_
#define VELUNOR_TEXT_MESSAGE_H_

#include <concepts>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace velunor {

// The message catalogue of the program's own texts (GNU gettext), installed as
// share/locale/LANGUAGE/LC_MESSAGES/velunor.mo.
inline constexpr char kTextDomain[] = "velunor";

// Marks a text as one to translate where it reaches the user: xgettext finds it by this name.
constexpr const char* Translatable(const char* english) { return english; }

// A text that counts something, in its English forms for one and for more; a language takes the
// form its count asks for (GNU gettext's plural forms).
struct PluralText {
  const char* one;
  const char* many;
  const char* For(std::uint64_t count) const { return count == 1 ? one : many; }
};
// Marks a text that counts as one to translate: xgettext finds both forms by this name.
constexpr PluralText TranslatablePlural(const char* one, const char* many) { return {one, many}; }

namespace message_detail {

template <typename Value>
std::string TextOf(const Value& value) {
  if constexpr (std::integral<Value>) {
    return std::to_string(value);
  } else {
    return std::string(value);
  }
}

// `format` with up to four %s (or %1$s ...) filled in by `values`, as printf fills them.
std::string Filled(const char* format, const std::vector<std::string>& values);

}  // namespace message_detail

// `format` (a translated text) with its %s filled in by the values, in order, as printf fills
// them; a language that orders them otherwise writes %1$s, %2$s. Numbers are written in full.
template <typename... Values>
std::string Formatted(const char* format, const Values&... values) {
  static_assert(sizeof...(Values) <= 4);
  return message_detail::Filled(format, {message_detail::TextOf(values)...});
}

// A message of the program's own, kept in English with its values until it reaches the user: the
// engine makes it, and the program that shows it translates it there. So the engine reads no
// translation state of the process.
class Message {
 public:
  // `english`: a text marked Translatable, with one %s for each value.
  template <typename... Values>
  explicit Message(const char* english, const Values&... values)
      : english_(english), values_{message_detail::TextOf(values)...} {
    static_assert(sizeof...(Values) <= 4);
  }
  // A message that counts: `count` is its first value, and chooses the form.
  template <typename... Values>
  Message(PluralText text, std::uint64_t count, const Values&... values)
      : english_(text.For(count)),
        plural_(text),
        count_(count),
        values_{std::to_string(count), message_detail::TextOf(values)...} {
    static_assert(sizeof...(Values) <= 3);
  }

  const char* english() const { return english_; }
  // Both English forms and the count, for a message that counts.
  const std::optional<PluralText>& plural() const { return plural_; }
  std::uint64_t count() const { return count_; }
  // The message with `format` (its English text or a translation of it) filled in.
  std::string In(const char* format) const { return message_detail::Filled(format, values_); }
  std::string English() const { return In(english_); }

 private:
  const char* english_;
  std::optional<PluralText> plural_;
  std::uint64_t count_ = 0;
  std::vector<std::string> values_;
};

// An error of the program's own: what() is its message in English; the program that reports it
// shows message() in the user's language.
class MessageError : public std::runtime_error {
 public:
  explicit MessageError(Message message)
      : std::runtime_error(message.English()), message_(std::move(message)) {}
  const Message& message() const { return message_; }

 private:
  Message message_;
};

}  // namespace velunor

#endif  // VELUNOR_TEXT_MESSAGE_H_
