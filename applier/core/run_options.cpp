#include "applier/core/run_options.h"

namespace applier {

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

// One argument, split as the C run-time does: quotes group, 2n backslashes
// before a quote are n and the quote counts, 2n+1 are n and a literal quote,
// other backslashes are literal. False when it does not fit.
bool NextArgument(const char16_t*& at, OptionText& argument) {
  argument = OptionText();
  bool quoted = false, fits = true;
  auto put = [&](char16_t c) {
    if (argument.size < kOptionTextCapacity) {
      argument.units[argument.size++] = c;
    } else {
      fits = false;
    }
  };
  while (*at != 0 && (quoted || !IsBlank(*at))) {
    if (*at == u'\\') {
      std::size_t slashes = 0;
      while (*at == u'\\') ++slashes, ++at;
      if (*at == u'"') {
        for (std::size_t i = 0; i < slashes / 2; ++i) put(u'\\');
        if (slashes % 2 == 1) put(u'"'), ++at;
      } else {
        for (std::size_t i = 0; i < slashes; ++i) put(u'\\');
      }
    } else if (*at == u'"') {
      // Inside quotes, "" stands for one quote.
      if (quoted && at[1] == u'"') {
        put(u'"');
        ++at;
      } else {
        quoted = !quoted;
      }
      ++at;
    } else {
      put(*at++);
    }
  }
  return fits;
}

// "/NAME" or "/NAME=value": whether the argument is that switch; value
// points past the "=" (null when there is none).
bool IsSwitch(const OptionText& argument, const char* name, const char16_t*& value) {
  value = nullptr;
  if (argument.size < 2 || argument.units[0] != u'/') return false;
  std::size_t i = 1;
  for (; *name != 0; ++name, ++i) {
    if (i >= argument.size || Upper(argument.units[i]) != static_cast<char16_t>(*name)) return false;
  }
  if (i == argument.size) return true;
  if (argument.units[i] != u'=') return false;
  value = argument.units + i + 1;
  return true;
}

void StoreValue(const OptionText& argument, const char16_t* value, OptionText& into) {
  into = OptionText();
  const std::size_t size = argument.size - static_cast<std::size_t>(value - argument.units);
  for (std::size_t i = 0; i < size; ++i) into.units[i] = value[i];
  into.size = size;
}

}  // namespace

OptionsResult ParseRunOptions(const char16_t* commandLine, RunOptions& options) {
  options = RunOptions();
  OptionsResult result;
  if (commandLine == nullptr) return result;
  const char16_t* at = commandLine;
  // The program's name: up to the next blank, or quoted, with no escapes.
  while (IsBlank(*at)) ++at;
  if (*at == u'"') {
    ++at;
    while (*at != 0 && *at != u'"') ++at;
    if (*at == u'"') ++at;
  } else {
    while (*at != 0 && !IsBlank(*at)) ++at;
  }
  OptionText argument;
  // The first refusal is the one reported; the rest is still read, so that
  // a /LOG anywhere on the line gets the line that says why nothing was done.
  auto refuse = [&result, &argument](OptionsError error) {
    if (result.error != OptionsError::kNone) return;
    result.error = error;
    result.offending = argument;
  };
  for (;;) {
    while (IsBlank(*at)) ++at;
    if (*at == 0) return result;
    if (!NextArgument(at, argument)) {
      refuse(OptionsError::kValueTooLong);
      continue;
    }
    const char16_t* value = nullptr;
    struct Flag {
      const char* name;
      bool RunOptions::*field;
    };
    static constexpr Flag kFlags[] = {{"S", &RunOptions::silent},
                                      {"FORCE", &RunOptions::force},
                                      {"SKIPMISSING", &RunOptions::skipMissing},
                                      {"CLOSEAPPS", &RunOptions::closeApps},
                                      {"?", &RunOptions::help}};
    bool known = false;
    for (const Flag& flag : kFlags) {
      if (IsSwitch(argument, flag.name, value)) {
        known = true;
        if (value != nullptr) refuse(OptionsError::kUnknownSwitch);  // a flag takes no value
        else options.*flag.field = true;
        break;
      }
    }
    if (known) continue;
    const bool isItem = IsSwitch(argument, "ITEM", value);
    if (isItem || IsSwitch(argument, "LOG", value)) {
      if (value == nullptr || *value == 0) {
        refuse(OptionsError::kMissingValue);
        continue;
      }
      StoreValue(argument, value, isItem ? options.item : options.log);
      (isItem ? options.hasItem : options.hasLog) = true;
      continue;
    }
    refuse(argument.size > 0 && argument.units[0] == u'/' ? OptionsError::kUnknownSwitch : OptionsError::kNotASwitch);
  }
}

}  // namespace applier
