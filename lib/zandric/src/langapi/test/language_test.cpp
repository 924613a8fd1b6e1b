/*
 * Tests the language registry, the printing of types and expressions, the file collection and the
 * command-line front end with stub languages. A global environment registers three of them before
 * the first test runs, and the tests that add entries take them out again, so the others can rely
 * on these three. The front-end tests write small input files, run language_uit with its output
 * captured, and compare the exact text and the calls the stubs logged. That log and the object
 * counters are static, so tests clear the log or compare differences.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include <unistd.h>

#include <langapi/language_file.h>
#include <langapi/language_ui.h>
#include <langapi/language_util.h>
#include <langapi/languages.h>
#include <langapi/mode.h>
#include <util/tempfile.h>
#include <testing/capture.h>
#include <testing/fresh_directory.h>
#include <testing/recording_handler.h>

#include "module_language.h"

namespace
{

// Registration waits for SetUp because the registry list lives in another source file and might
// not be constructed yet while this file's globals are initialized.
class registryt: public ::testing::Environment
{
public:
  void SetUp() override
  {
    // This one goes first and so becomes the default language that later tests expect.
    register_language(new_stub_language);
    register_language(new_stub_module_language);
    register_language(new_second_c_language);
  }
};

::testing::Environment *const registry = ::testing::AddGlobalTestEnvironment(new registryt);

// Takes over the object and frees it, so a lookup can be compared as a string without a leak; a
// null result reads "none".
std::string description_of(languaget *l)
{
  std::unique_ptr<languaget> owned(l);
  return owned == nullptr ? "none" : owned->description();
}

// a private directory with input files, removed afterwards
class input_dirt: public fresh_directoryt
{
public:
  std::string add(const std::string &name, const std::string &content)
  {
    const std::string file = *this / name;
    // The temporary stream is closed at the end of this statement, so the content is in the file
    // before its path is returned.
    std::ofstream(file) << content;
    return file;
  }
};

struct command_linet
{
  cmdlinet cmdline;
  explicit command_linet(std::vector<std::string> args)
  {
    // The pointers refer to the strings in args, which live until the constructor returns. The
    // first element stands in the place of the program name.
    std::vector<const char *> argv{"prog"};
    for(const std::string &a : args)
      argv.push_back(a.c_str());
    cmdline.parse(static_cast<int>(argv.size()), argv.data(), "(gui)(xml-ui)");
  }
};

} // namespace

TEST(mode, lookup_by_file_name)
{
  // The dot in "dir.old" does no harm because the last one counts, and "prog.C" finds nothing
  // because extensions are compared with their case.
  const std::pair<const char *, const char *> cases[] = {
    {"prog.c", "stub C"},   {"dir.old/prog.c", "stub C"}, {"prog.i", "stub C"},
    {"prog.x", "second C"}, {"prog.C", "none"},           {"prog.", "none"},
    {"prog", "none"},       {"prog.c.bak", "none"},
  };
  for(const auto &c : cases)
    EXPECT_EQ(description_of(get_language_from_filename(c.first)), c.second) << c.first;
}

TEST(mode, lookup_by_mode_and_default)
{
  EXPECT_EQ(description_of(get_language_from_mode("C")), "stub C");
  EXPECT_EQ(description_of(get_default_language()), "stub C");
  std::unique_ptr<languaget> m(get_language_from_mode("MOD"));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->id(), "MOD");
  EXPECT_EQ(get_language_from_mode("SMV"), nullptr);
  EXPECT_EQ(get_language_from_mode(""), nullptr);

  // The statement runs in a child process, so clearing the list there leaves this process's
  // registry intact. The expected text is a regular expression, hence the escaped parentheses.
  EXPECT_DEATH(
    {
      languages.clear();
      get_default_language();
    },
    "!languages.empty\\(\\)");
}

TEST(mode, registration_keeps_no_object)
{
  unsigned created = stub_languaget::created, destroyed = stub_languaget::destroyed;
  register_language(new_stub_language);
  EXPECT_EQ(stub_languaget::created, created + 1);
  EXPECT_EQ(stub_languaget::destroyed, destroyed + 1);
  EXPECT_EQ(languages.back().mode, "C");
  EXPECT_EQ(languages.back().extensions, (std::set<std::string>{"c", "i"}));
  // Takes the extra entry out again for the tests that follow.
  languages.pop_back();
}

// Each registration takes out its own entry when it ends, also when a later
// one of the same language still lives (a program replaced by the next):
// that one's entry keeps serving.
TEST(mode, a_registration_lasts_as_long_as_its_object)
{
  const std::size_t size = languages.size();
  {
    // Held by pointer so that it can end before the second one, against the usual order of scopes.
    // The size goes from two extra entries to one, and back to the start when the block ends.
    auto first = std::make_unique<language_registrationt>(new_stub_module_language);
    const language_registrationt second(new_stub_module_language);
    EXPECT_EQ(languages.size(), size + 2);
    first.reset();
    EXPECT_EQ(languages.size(), size + 1);
    EXPECT_EQ(languages.back().factory, new_stub_module_language);
  }
  EXPECT_EQ(languages.size(), size);
}

TEST(language_util, printing_by_the_symbol_mode)
{
  contextt context;
  // Gives three symbols: sym_none without a mode, sym_MOD with a registered one, and sym_SMV with
  // one that no language has.
  for(const char *mode : {"", "MOD", "SMV"})
  {
    symbolt s;
    s.name = std::string("sym_") + (*mode ? mode : "none");
    s.mode = mode;
    context.add(s);
  }
  namespacet ns(context);

  typet t("signedbv");
  t.set("width", 8);
  exprt e("symbol");
  e.set("identifier", "x");

  // The three ways to the default language: an empty identifier, an unknown symbol and a symbol
  // without a mode.
  EXPECT_EQ(from_type(ns, "", t), "signedbv");
  EXPECT_EQ(from_type(ns, "not_there", t), "signedbv");
  EXPECT_EQ(from_type(ns, "sym_none", t), "signedbv");
  // a language without its own printer gives the tree dump
  EXPECT_EQ(from_type(ns, "sym_MOD", t), t.pretty(0));
  EXPECT_EQ(from_expr(ns, "sym_MOD", e), e.pretty(0));
  EXPECT_EQ(from_expr(e), "x");
  EXPECT_EQ(from_type(t), "signedbv");

  unsigned created = stub_languaget::created, destroyed = stub_languaget::destroyed;
  from_expr(ns, "", e);
  // However many objects the call creates, it must destroy as many.
  EXPECT_EQ(stub_languaget::created - created, stub_languaget::destroyed - destroyed);

  // Caught by hand because the text matters here, not just the type of the exception.
  try
  {
    from_expr(ns, "sym_SMV", e);
    FAIL();
  }
  catch(const std::string &error)
  {
    EXPECT_EQ(error, "symbol `sym_SMV' has unknown mode 'SMV'");
  }
  EXPECT_THROW(from_type(ns, "sym_SMV", t), std::string);
}

TEST(language, base_defaults)
{
  stub_languaget l;
  contextt a, b;
  recording_handlert h;
  EXPECT_FALSE(l.interfaces(a, h));
  std::set<std::string> modules;
  // Both calls add to the same set, so one check for emptiness covers them.
  l.dependencies("m", modules);
  l.modules_provided(modules);
  EXPECT_TRUE(modules.empty());
  std::istringstream in("x");
  std::ostringstream out;
  EXPECT_FALSE(l.preprocess(in, "p", out, h));
  EXPECT_EQ(out.str(), "");
  try
  {
    l.merge_context(a, b, h, "m");
    FAIL();
  }
  catch(const char *e)
  {
    // What is thrown is a plain character pointer, which a handler for std::string would not
    // catch.
    EXPECT_STREQ(e, "Language front-end does not support context merging");
  }

  // the pair owns its language
  unsigned destroyed = stub_languaget::destroyed;
  {
    // The block ends the pair, and with it the language, before the counter is read.
    namespacet ns(a);
    languagest pair(ns, new_stub_language());
  }
  EXPECT_EQ(stub_languaget::destroyed, destroyed + 1);
}

TEST(language_ui, modules_in_dependency_order)
{
  input_dirt dir;
  // Both a.mod and c.mod provide m; a.mod comes first by name and keeps it, leaving n to c.mod.
  // b.mod provides nothing and is checked as a whole, like the two C files.
  std::string a = dir.add("a.mod", "provide m\nm needs n\n");
  std::string b = dir.add("b.mod", "");
  std::string c = dir.add("c.mod", "provide m\nprovide n\n");
  std::string z = dir.add("z.c", "int x;\n");
  std::string y = dir.add("y.c", "int y;\n");

  // The arguments are out of order on purpose: the file map sorts by path, so the order given here
  // must not show in the log.
  command_linet cl({z, c, a, b, y});
  capture_stdiot io;
  language_uit ui(cl.cmdline);
  ASSERT_FALSE(ui.parse());
  // Drops what parsing may have logged, so that the comparison starts with the type check.
  stub_languaget::log().clear();
  ASSERT_FALSE(ui.typecheck());
  ASSERT_FALSE(ui.final());

  // Module m comes before n in the map, but it needs n, so n is checked first and then skipped at
  // its own turn. The final pass runs for a.mod and y.c, the first file of each language.
  EXPECT_EQ(stub_languaget::log(),
            (std::vector<std::string>{"interfaces a.mod", "interfaces b.mod", "interfaces c.mod",
                                      "check b.mod:", "check y.c:", "check z.c:", "check c.mod:n",
                                      "check a.mod:m", "final MOD a.mod", "final C y.c"}));

  // Addresses can be compared because a map does not move its elements.
  EXPECT_EQ(ui.language_files.modulemap.at("m").file, &ui.language_files.filemap.at(a));
  EXPECT_TRUE(ui.language_files.modulemap.at("m").type_checked);
  EXPECT_NE(io.out.str().find("Type-checking n\nType-checking m\n"), std::string::npos);
  EXPECT_NE(io.out.str().find("file " + z + ": Parsing\n"), std::string::npos);
  EXPECT_EQ(io.err.str(), "");

  ui.clear_parse();
  EXPECT_TRUE(ui.language_files.filemap.empty());
  EXPECT_TRUE(ui.language_files.modulemap.empty());
}

TEST(language_ui, type_checking_failures)
{
  input_dirt dir;
  // A cycle, a module that no file provides, and a module whose own check fails. In the last case
  // the collection prints nothing itself, so only the summary line is expected.
  const struct
  {
    std::vector<std::pair<std::string, std::string>> files;
    std::string error;
  } cases[] = {
    {{{"a.mod", "provide a\na needs b\n"}, {"b.mod", "provide b\nb needs a\n"}},
     "circular dependency in a"},
    {{{"a.mod", "provide a\na needs zz\n"}}, "found no file that provides module zz"},
    {{{"a.mod", "provide a\na fails\n"}}, ""},
  };

  for(const auto &c : cases)
  {
    std::vector<std::string> paths;
    for(const auto &f : c.files)
      paths.push_back(dir.add(f.first, f.second));
    command_linet cl(paths);
    capture_stdiot io;
    language_uit ui(cl.cmdline);
    ASSERT_FALSE(ui.parse());
    EXPECT_TRUE(ui.typecheck());
    EXPECT_EQ(io.err.str(), c.error + (c.error.empty() ? "" : "\n") + "CONVERSION ERROR\n");
    // A failure must clear the marks on the whole path: in the cycle, a and b were both in
    // progress when it was found.
    for(const auto &m : ui.language_files.modulemap)
    {
      EXPECT_FALSE(m.second.type_checked) << m.first;
      EXPECT_FALSE(m.second.in_progress) << m.first;
    }
  }
}

TEST(language_ui, parse_failures)
{
  input_dirt dir;
  std::string unknown = dir.add("notes.txt", "x");
  std::string bad = dir.add("bad.mod", "syntax error\n");
  // Only the path is built; the file is never created.
  std::string missing = dir / "missing.mod";

  // The first two fail before a language parses anything, so they give a message without the
  // summary line. The stub's parser reports nothing, which leaves just the summary for the third.
  const std::pair<std::string, std::string> cases[] = {
    {missing, "file " + missing + ": failed to open input file\n"},
    {unknown, "file " + unknown + ": failed to figure out type of file\n"},
    {bad, "PARSING ERROR\n"},
  };
  for(const auto &c : cases)
  {
    command_linet cl({c.first});
    capture_stdiot io;
    language_uit ui(cl.cmdline);
    EXPECT_TRUE(ui.parse());
    EXPECT_EQ(io.err.str(), c.second);
  }

  // the file collection's own parse
  recording_handlert h;
  language_filest files;
  files.set_message_handler(&h);
  files.filemap[missing].language = new_stub_module_language();
  EXPECT_TRUE(files.parse());
  // Deletes the first stub and leaves the second parse with the bad file alone.
  files.filemap.clear();
  files.filemap[bad].language = new_stub_module_language();
  EXPECT_TRUE(files.parse());
  EXPECT_EQ(
    h.lines(),
    (std::vector<std::string>{"Failed to open " + missing, "Parsing of " + bad + " failed"}));
}

TEST(language_ui, symbol_table_listing)
{
  command_linet cl({});
  capture_stdiot io;
  language_uit ui(cl.cmdline);

  symbolt s;
  s.name = "c::x";
  s.base_name = "x";
  s.mode = "C";
  s.type = typet("signedbv");
  s.lvalue = true;
  s.is_thread_local = true;
  s.is_extern = true;
  // Set to show that the listing has no entry for it: the expected flags row does not mention it.
  s.is_volatile = true;
  s.is_statevar = true;
  s.location.set_file("a.c");
  s.location.set_line(3u);
  ui.context.add(s);

  std::ostringstream out;
  ui.show_symbol_table_plain(out);
  // The location is printed with its own operator, so this test does not depend on the format of
  // locations.
  std::ostringstream location;
  location << s.location;
  EXPECT_EQ(out.str(),
            "\nSymbols:\n\n"
            "Symbol......: c::x\n"
            "Pretty name.: \n"
            "Module......: \n"
            "Base name...: x\n"
            "Mode........: C\n"
            "Type........: signedbv\n"
            "Value.......: \n"
            "Flags.......: lvalue tread_local extern statevar\n"
            "Location....: " +
              location.str() + "\n\n");

  symbolt smv;
  smv.name = "smv::y";
  smv.mode = "SMV";
  // Leaves the symbol with the unregistered mode as the only one, so the listing throws at its
  // first entry.
  ui.context.symbols.clear();
  ui.context.add(smv);
  try
  {
    ui.show_symbol_table_plain(out);
    FAIL();
  }
  catch(const std::string &e)
  {
    EXPECT_EQ(e, "symbol smv::y has unknown mode");
  }
}

TEST(language_ui, symbol_table_needs_plain_mode)
{
  {
    command_linet cl({"--gui"});
    capture_stdiot io;
    {
      // The front end ends before the comparison, so anything written on its destruction counts as
      // part of the output.
      language_uit ui(cl.cmdline);
      EXPECT_EQ(ui.get_ui(), ui_message_handlert::UI_GUI);
      ui.show_symbol_table();
    }
    EXPECT_EQ(io.out.str(), "ERROR\ncannot show symbol table in this format\n\n\n\n\n");
  }
  {
    command_linet cl({"--xml-ui"});
    capture_stdiot io;
    {
      language_uit ui(cl.cmdline);
      ui.show_symbol_table();
    }
    EXPECT_EQ(io.out.str(),
              "<zandric>\n\n"
              "<message type=\"ERROR\">\n"
              "  <text>cannot show symbol table in this format</text>\n"
              "</message>\n\n"
              "</zandric>\n");
  }
}
