// Whole-program conversion and thread conversion on hand-built symbol
// tables: the added returns, END_FUNCTION, local variables and numbering of
// every function, the temporaries per function, the hidden functions, the
// errors of the entries, and the split of a program into threads.
#include <goto-programs/goto_convert.h>
#include <goto-programs/goto_convert_functions.h>
#include <goto-programs/goto_threads.h>
#include <langapi/mode.h>

#include <testing/c_language.h>

#include "convert_fixture.h"

namespace
{

class FunctionsTest: public ConvertTest
{
protected:
  goto_functionst functions;
  c_language_registrationt c_language;

  // a function with a body; its parameters are named name::<parameter>
  symbolt &define(const std::string &name, const typet &return_type, const codet &body,
                  std::vector<std::string> parameters = {})
  {
    code_typet type;
    type.return_type() = return_type;
    for(const std::string &p : parameters)
    {
      code_typet::argumentt argument(int_type());
      argument.set("#identifier", name + "::" + p);
      type.arguments().push_back(argument);
    }
    symbolt s;
    s.name = name;
    s.base_name = name;
    s.type = type;
    s.value = body;
    context.add(s);
    return context.symbols[name];
  }

  static codet body(std::vector<exprt> statements, unsigned end_line = 9)
  {
    codet b = block(statements);
    locationt end = line(end_line);
    b.add("#end_location") = end;
    return b;
  }

  void convert_program() { goto_convert(context, options, functions, handler); }

  std::string listing_of(const char *function)
  {
    return listing(functions.function_map[function].body);
  }
};

TEST_F(FunctionsTest, AddedReturns)
{
  const codet set_x = assign(var("x"), num(1));

  struct
  {
    const char *name;
    typet return_type;
    codet code;
    const char *listing;
  } cases[] = {
    // falling off the end of an int function returns an unknown int
    {"falls_off", int_type(), body({set_x}), "x := 1\nRETURN nondet()\nEND_FUNCTION\n"},
    {"returns", int_type(), body({set_x, ret(num(2))}), "x := 1\nRETURN 2\nEND_FUNCTION\n"},
    {"void_function", empty_typet(), body({set_x}), "x := 1\nEND_FUNCTION\n"},
    // a body that ends with an unconditional jump cannot fall off its end
    {"loops", int_type(), body({label("L", set_x), jump("L")}), "x := 1\nGOTO 0\nEND_FUNCTION\n"},
    {"may_leave", int_type(), body({label("L", set_x), if_then(boolean("p"), jump("L"))}),
     "x := 1\nIF p GOTO 0\nRETURN nondet()\nEND_FUNCTION\n"},
  };

  for(const auto &c : cases)
    define(c.name, c.return_type, c.code);
  convert_program();

  for(const auto &c : cases)
  {
    EXPECT_EQ(listing_of(c.name), c.listing) << c.name;
    const goto_programt::instructiont &end =
      functions.function_map[c.name].body.instructions.back();
    EXPECT_EQ(end.location.get_line(), "9") << c.name;
    EXPECT_EQ(end.code.get("identifier"), c.name);
  }

  // the added return has the function's return type
  const goto_programt::instructiont &r =
    *std::prev(functions.function_map["falls_off"].body.instructions.end(), 2);
  EXPECT_EQ(r.code.op0().type(), int_type());

  // a function without body keeps its type and has no instructions
  EXPECT_FALSE(functions.function_map["f"].body_available);
  EXPECT_TRUE(functions.function_map["f"].body.instructions.empty());
  EXPECT_EQ(functions.function_map["f"].type.return_type(), int_type());
}

TEST_F(FunctionsTest, VariablesNamesAndNumbers)
{
  // each calls f twice in its body
  const codet two_calls = body({assign(var("x"), op("+", call("f"), call("f")))});
  define("one", empty_typet(), two_calls, {"a", "b"});
  define("two", empty_typet(), two_calls);
  convert_program();

  // the temporaries are numbered per function, under its own prefix
  EXPECT_EQ(listing_of("one"),
            "CALL one::$tmp::return_value_f$1 := f()\n"
            "CALL one::$tmp::return_value_f$2 := f()\n"
            "x := +(one::$tmp::return_value_f$1, one::$tmp::return_value_f$2)\n"
            "END_FUNCTION\n");
  EXPECT_TRUE(context.symbols.count("two::$tmp::return_value_f$1"));

  for(const auto &i : functions.function_map["one"].body.instructions)
  {
    EXPECT_EQ(i.function, "one");
    EXPECT_TRUE(i.local_variables.count("one::a") && i.local_variables.count("one::b"));
  }

  // location numbers run on over the functions in table order
  unsigned nr = 0;
  for(const auto &f : functions.function_map)
    for(const auto &i : f.second.body.instructions)
      EXPECT_EQ(i.location_number, nr++) << f.first;
  EXPECT_EQ(nr, 8u);
}

TEST_F(FunctionsTest, TargetsRestartPerFunction)
{
  const codet loop = body({label("L", assign(var("x"), num(1))), if_then(boolean("p"), jump("L"))});
  define("first", empty_typet(), loop);
  define("second", empty_typet(), loop);
  convert_program();

  for(const char *name : {"first", "second"})
    EXPECT_EQ(functions.function_map[name].body.instructions.front().target_number, 1u) << name;
}

TEST_F(FunctionsTest, HiddenAndInlined)
{
  define("model", empty_typet(), body({label("__ZANDRIC_HIDE", assign(var("x"), num(1)))}));
  symbolt &small = define("small", empty_typet(), body({assign(var("y"), num(2))}));
  small.type.set("#inlined", true);
  define("caller", empty_typet(), body({expression(call("small"))}));
  convert_program();

  EXPECT_TRUE(functions.function_map["model"].type.get_bool("#hide"));
  EXPECT_FALSE(functions.function_map["caller"].type.get_bool("#hide"));
  // the function marked for inlining is expanded in its caller
  EXPECT_EQ(listing_of("caller").find("CALL"), std::string::npos) << listing_of("caller");
  EXPECT_NE(listing_of("caller").find("y := 2"), std::string::npos) << listing_of("caller");
}

TEST_F(FunctionsTest, EntryErrors)
{
  symbolt &bad = define("bad", empty_typet(), body({}));
  bad.value = num(1);
  bad.value.location() = line(4);
  EXPECT_THROW(convert_program(), int);
  ASSERT_EQ(handler.messages.size(), 1u);
  EXPECT_EQ(handler.messages[0].text, "got invalid code for function `bad'");
  EXPECT_EQ(handler.messages[0].location.get_line(), "4");

  // the main entry wants the symbol named exactly main
  define("c::main", empty_typet(), body({}));
  goto_programt program;
  try
  {
    goto_convert(context, options, program, handler);
    ADD_FAILURE() << "no error";
  }
  catch(const char *e)
  {
    EXPECT_STREQ(e, "failed to find main symbol");
  }

  define("main", empty_typet(), block({assign(var("x"), num(1))}));
  goto_convert(context, options, program, handler);
  EXPECT_EQ(listing(program), "x := 1\n");
}

TEST_F(FunctionsTest, Threads)
{
  const auto set = [](const char *v, long n) { return assign(var(v), num(n)); };

  // A; start B; C end; D
  define("main", empty_typet(),
         body({set("a", 1), statement("start_thread", {block({set("b", 2), set("c", 3)})}),
               set("x", 4)}));

  goto_threadst threads;
  goto_convert(context, options, threads, handler);
  ASSERT_EQ(threads.threads.size(), 2u);
  EXPECT_EQ(listing(threads.threads.front()), "a := 1\nSYNC\nx := 4\nEND_FUNCTION\n");
  EXPECT_EQ(listing(threads.threads.back()), "SYNC\nb := 2\nc := 3\nEND_THREAD\n");
  EXPECT_EQ(threads.threads.front().instructions.front().location_number, 0u);

  const namespacet ns(context);
  std::ostringstream out;
  threads.output(ns, out);
  EXPECT_EQ(out.str(),
            "******** THREAD: 0\n"
            "        // 0 no location\n"
            "          a = 1;\n"
            "        // 1 no location\n"
            "     1: SYNC start_thread_1\n"
            "        // 2 no location\n"
            "     2:   x = 4;\n"
            "        // 3 line 9\n"
            "     3: END_FUNCTION\n"
            "\n"
            "******** THREAD: 1\n"
            "        // 0 no location\n"
            "        SYNC start_thread_1\n"
            "        // 1 no location\n"
            "     1:   b = 2;\n"
            "        // 2 no location\n"
            "     2:   c = 3;\n"
            "        // 3 no location\n"
            "     3: END THREAD\n"
            "\n");
}

TEST_F(FunctionsTest, NestedThreadNames)
{
  const auto start = [](std::vector<exprt> code)
  { return statement("start_thread", {block(code)}); };
  const codet inner = start({assign(var("c"), num(3))});

  // main starts t1, which starts its own thread, then main starts another
  define(
    "main", empty_typet(),
    body({start({assign(var("a"), num(1)), inner}), start({assign(var("b"), num(2))}), start({})}));

  goto_threadst threads;
  goto_convert(context, options, threads, handler);

  std::vector<irep_idt> heads;
  for(const goto_programt &t : threads.threads)
    heads.push_back(t.instructions.front().event);
  // the parent's synchronisation point is its first instruction here
  EXPECT_EQ(heads,
            (std::vector<irep_idt>{"start_thread_1", "start_thread_1", "start_thread_2",
                                   "start_thread_3", "start_thread_4"}));
  EXPECT_EQ(listing(threads.threads.back()), "SYNC\nEND_THREAD\n");
  // t1 started its own thread, named before the one main started next
  EXPECT_EQ(listing(*std::next(threads.threads.begin())), "SYNC\na := 1\nSYNC\nEND_THREAD\n");
  EXPECT_EQ(std::next(threads.threads.begin(), 1)->instructions.back().type, END_THREAD);
  EXPECT_EQ(std::next(std::next(threads.threads.begin())->instructions.begin(), 2)->event,
            "start_thread_2");

  // a program without main gives one empty thread
  contextt empty;
  goto_threadst none;
  goto_convert(empty, options, none, handler);
  ASSERT_EQ(none.threads.size(), 1u);
  EXPECT_TRUE(none.threads.front().instructions.empty());
}

} // namespace
