// Race assertions: the read/write sets of assignments, the instrumented
// sequence with its guards and assertions, the guard symbols and their
// initialisation, jumps, and dereferences through the value sets.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include <langapi/language_util.h>
#include <util/std_code.h>

#include <pointer-analysis/race_check.h>
#include <pointer-analysis/value_set_analysis.h>

#include "value_set_fixture.h"

namespace
{

typedef goto_programt::targett targett;

class RaceTest: public ValueSetTest
{
protected:
  fixed_value_setst value_sets;
  goto_programt program;
  exprt x, y, z, local, c, a, s, t, p;

  void SetUp() override
  {
    ValueSetTest::SetUp();
    struct_typet st;
    st.components().push_back(struct_typet::componentt("f", int_type()));
    st.components().push_back(struct_typet::componentt("g", int_type()));
    for(auto &component : st.components())
      component.set_pretty_name(component.get_name());
    x = variable("c::x", int_type());
    y = variable("c::y", int_type());
    z = variable("c::z", int_type());
    a = variable("c::a", int_array);
    s = variable("c::s", st);
    t = variable("c::t", st);
    p = variable("c::p", int_ptr);
    local = variable("c::main::local", int_type(), false);
    c = variable("c::main::c", bool_typet(), false);
  }

  exprt variable(const char *name, const typet &type, bool global = true)
  {
    symbolt symbol;
    symbol.name = name;
    symbol.base_name = name;
    symbol.type = type;
    symbol.lvalue = true;
    symbol.static_lifetime = global;
    context.add(symbol);
    return symbol_exprt(name, type);
  }

  static targett assign(goto_programt &program, const exprt &lhs, const exprt &rhs)
  {
    targett i = program.add_instruction(ASSIGN);
    i->code = code_assignt(lhs, rhs);
    return i;
  }
  targett assign(const exprt &lhs, const exprt &rhs) { return assign(program, lhs, rhs); }

  // "name RW guard" per entry, sorted
  std::string entries(const exprt &lhs, const exprt &rhs)
  {
    targett i = assign(lhs, rhs);
    rw_sett rw_set(ns, value_sets, i, to_code(i->code));
    std::set<std::string> r;
    for(const auto &e : rw_set.entry_table)
    {
      EXPECT_EQ(e.first, e.second.object);
      r.insert(e.second.object.as_string() + " " + (e.second.r ? "R" : "") +
               (e.second.w ? "W" : "") + " " + from_expr(ns, "", e.second.guard));
    }
    std::string joined;
    for(const std::string &line : r)
      joined += (joined.empty() ? "" : "; ") + line;
    return joined;
  }

  std::string listing(const goto_programt &p)
  {
    std::string r;
    for(const auto &i : p.instructions)
    {
      if(i.is_assert())
        r += "ASSERT " + from_expr(ns, "", i.guard) + " // " + i.location.get_comment().as_string();
      else if(i.is_assign())
      {
        std::string code = from_expr(ns, "", i.code);
        r += code.substr(code.find_first_not_of(' '));
      }
      else
      {
        std::ostringstream type;
        type << i.type;
        r += type.str();
      }
      r += "\n";
    }
    return r;
  }
};

TEST_F(RaceTest, ReadAndWriteSets)
{
  value_sets.objects["c::p"] = {at_zero(x), at_zero(y)};
  struct caset
  {
    exprt lhs, rhs;
    const char *entries;
  } cases[] = {
    {x, y, "c::x W TRUE; c::y R TRUE"},
    {local, plus(local, num(1, int_type())), ""},
    {index(a, local), num(0, int_type()), "c::a[] W TRUE"},
    {member(s, "f", int_type()), member(t, "g", int_type()), "c::s.f W TRUE; c::t.g R TRUE"},
    {x, if_expr(y, z, "c::main::c"), "c::x W TRUE; c::y R c::main::c; c::z R !c::main::c"},
    // the objects p may point to are written under the case split
    {dereference(p), num(1, int_type()),
     "c::p R TRUE; c::x W !(SAME-OBJECT(c::p, &c::y)); c::y W SAME-OBJECT(c::p, &c::y)"},
    // an object read and written keeps the guard of its write
    {x, plus(x, num(1, int_type())), "c::x RW TRUE"},
    {address_of(x), x, "c::x R TRUE"},
  };
  for(const caset &k : cases)
    EXPECT_EQ(entries(k.lhs, k.rhs), k.entries) << from_expr(ns, "", k.lhs);

  // only assignments have entries
  targett other = program.add_instruction(OTHER);
  other->code = codet("expression");
  EXPECT_TRUE(rw_sett(ns, value_sets, other, to_code(other->code)).entry_table.empty());
}

TEST_F(RaceTest, TwoWritesOfOneObjectJoinTheirGuards)
{
  // p points into the array a at offset 0 or 4, both the object c::a:
  // the guard must hold for either write, not for the last one alone
  object_descriptor_exprt second;
  second.object() = a;
  second.offset() = num(4);
  second.type() = a.type();
  value_sets.objects["c::p"] = {at_zero(a), second};

  targett i = assign(dereference(p), num(1, int_type()));
  rw_sett rw_set(ns, value_sets, i, to_code(i->code));
  const rw_sett::entryt &entry = rw_set.entry_table.at("c::a");
  EXPECT_TRUE(entry.w);
  EXPECT_EQ(from_expr(ns, "", entry.guard),
            "SAME-OBJECT(c::p, &c::a) || !(SAME-OBJECT(c::p, &c::a))");
}

TEST_F(RaceTest, HeapObjectsAreNotDereferencedAgain)
{
  // p = malloc(sizeof(int)); *p = 1;
  assign(p, malloc_of(int_type()));
  targett store = assign(dereference(p), num(1, int_type()));
  program.add_instruction(END_FUNCTION);
  program.update();

  value_set_analysist analysis(ns);
  analysis(program);
  rw_sett rw_set(ns, analysis, store, to_code(store->code));
  ASSERT_EQ(rw_set.entry_table.size(), 1u);
  const rw_sett::entryt &entry = rw_set.entry_table.begin()->second;
  EXPECT_EQ(entry.object, "c::p");
  EXPECT_TRUE(entry.r && !entry.w);
}

TEST_F(RaceTest, InstrumentedProgram)
{
  // L: x = y; local = 0; goto L;
  targett instrumented = assign(x, y);
  instrumented->labels.push_back("L");
  locationt where;
  where.set_line("3");
  instrumented->location = where;
  targett untouched = assign(local, num(0, int_type()));
  targett jump = program.add_instruction(GOTO);
  jump->targets.push_back(instrumented);
  program.add_instruction(END_FUNCTION);
  program.update();

  add_race_assertions(value_sets, context, program);

  // the two assertions come in the order of the entry table
  std::string text = listing(program);
  const std::string first = "ASSERT !c::x$w_guard // W/W data race on c::x\n",
                    second = "ASSERT !c::y$w_guard // R/W data race on c::y\n";
  const std::string asserts =
    text.find(first) < text.find(second) ? first + second : second + first;
  EXPECT_EQ(text,
            "c::x$w_guard = FALSE;\n"
            "c::y$w_guard = FALSE;\n"
            "c::x$w_guard = TRUE;\n"
            "c::x = c::y;\n"
            "c::x$w_guard = FALSE;\n" +
              asserts +
              "c::main::local = 0;\n"
              "GOTO\n"
              "END_FUNCTION\n");

  // the jump and the label now lead to the first guard assignment
  targett guard_set = std::next(program.instructions.begin(), 2);
  EXPECT_EQ(jump->targets.front(), guard_set);
  EXPECT_EQ(guard_set->labels, goto_programt::labelst{"L"});
  for(targett i = guard_set; i != untouched; i++)
    EXPECT_EQ(i->location.get_line(), "3");
  EXPECT_EQ(std::next(guard_set, 4)->location.get_comment().as_string().find("data race"), 4u);
  EXPECT_EQ(program.instructions.back().location_number, program.instructions.size() - 1);

  const symbolt &guard = ns.lookup("c::x$w_guard");
  EXPECT_TRUE(guard.static_lifetime && !guard.lvalue);
  EXPECT_EQ(guard.type, bool_typet());
  EXPECT_TRUE(guard.value.is_false());
}

TEST_F(RaceTest, FunctionTables)
{
  // f: x = y;  g: x = z;  main: z = 1;  with c::z$w_guard there before
  goto_functionst functions;
  for(const char *name : {"f", "g", "main"})
    functions.function_map[name].body_available = true;
  assign(functions.function_map["f"].body, x, y);
  assign(functions.function_map["g"].body, x, z);
  assign(functions.function_map["main"].body, z, num(1, int_type()));
  for(auto &f : functions.function_map)
    f.second.body.add_instruction(END_FUNCTION);
  variable("c::z$w_guard", bool_typet());

  add_race_assertions(value_sets, context, functions);

  // each guard is made once and set to false once, at the start of main;
  // the guard that was in the table before is not initialised
  EXPECT_EQ(listing(functions.function_map["main"].body),
            "c::x$w_guard = FALSE;\n"
            "c::y$w_guard = FALSE;\n"
            "c::z$w_guard = TRUE;\n"
            "c::z = 1;\n"
            "c::z$w_guard = FALSE;\n"
            "ASSERT !c::z$w_guard // W/W data race on c::z\n"
            "END_FUNCTION\n");
  EXPECT_EQ(listing(functions.function_map["g"].body).substr(0, 34),
            "c::x$w_guard = TRUE;\nc::x = c::z;\n");

  // location numbers run on from body to body
  unsigned n = 0;
  for(const auto &f : functions.function_map)
    for(const auto &i : f.second.body.instructions)
      EXPECT_EQ(i.location_number, n++);

  // without main no guard is initialised
  goto_functionst no_main;
  no_main.function_map["f"].body_available = true;
  assign(no_main.function_map["f"].body, y, x);
  add_race_assertions(value_sets, context, no_main);
  EXPECT_EQ(no_main.function_map["f"].body.instructions.front().code.op1(), true_exprt());
}

} // namespace
