// Every text a player reads, by id, in each language the game speaks. Screens ask for an id and
// never hold a sentence of their own, so a language switch is one call and a missing text shows.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

enum class Lang : int32_t { Zh = 0, En = 1 };

struct TextEntry {
  std::string_view id;
  std::string_view zh;
  std::string_view en;
};

struct Text {
  static Lang Language();  // this run's language; Chinese until told otherwise
  static void SetLanguage(Lang lang);
  // The text of `id` in this run's language. An unknown id reads as itself, with one warning, so a
  // slip shows on screen instead of an empty box.
  static std::string_view Get(std::string_view id);
  // The text of `id` in a given language, whatever this run speaks; touches no run state, so a
  // crash report can still ask.
  static std::string_view In(Lang lang, std::string_view id);
  // Get, with "{0}", "{1}", ... replaced by the arguments in order.
  static std::string Format(std::string_view id, std::initializer_list<std::string_view> args);
  // Format into `out`, reusing its storage: a label changing in play allocates nothing.
  static void FormatTo(std::string& out, std::string_view id, std::initializer_list<std::string_view> args);
  static std::span<const TextEntry> Entries();
};
