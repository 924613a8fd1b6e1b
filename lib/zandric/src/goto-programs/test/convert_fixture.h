// The fixture of the goto-converter tests: a symbol table with a few
// variables and functions, builders of statement trees, and a compact
// listing of a program, one line per instruction with its targets given
// as instruction numbers.
#ifndef ZANDRIC_GOTO_PROGRAMS_TEST_CONVERT_FIXTURE_H
#define ZANDRIC_GOTO_PROGRAMS_TEST_CONVERT_FIXTURE_H

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <ansi-c/c_types.h>
#include <util/arith_tools.h>
#include <util/config.h>
#include <util/expr_util.h>
#include <util/std_expr.h>

#include <goto-programs/goto_convert_class.h>

#include <testing/recording_handler.h>

// the converter with its jump context and temporaries open to the tests
class test_convertt: public goto_convertt
{
public:
  using goto_convertt::goto_convertt;
  using goto_convertt::targets;
  using goto_convertt::tmp_symbol_prefix;
  using goto_convertt::tmp_symbols;
};

// Everything a conversion test needs, kept together for one test. The converter is built from the
// context, options and handler, so it stays declared after them: members are initialised in the
// order of their declaration. It lives as long as the test, so what one call to convert() leaves
// in it is there for the next.
class ConvertTest: public ::testing::Test
{
protected:
  contextt context;
  optionst options;
  recording_handlert handler;
  test_convertt converter{context, options, handler};

  void SetUp() override
  {
    // The widths are set before the first int_type() below, so the declared variables and return
    // types follow the 32-bit configuration.
    config.ansi_c.set_32();
    for(const char *name : {"a", "b", "c", "x", "y", "z"})
      variable(name, int_type());
    for(const char *name : {"f", "g", "h"})
      function(name, int_type());
    // A function without a result, for calls whose value cannot be used.
    function("v", empty_typet());
  }

  // Adds a symbol whose base name equals its full name, with no prefix, and hands back the entry
  // in the table rather than the local copy, so a test can go on changing it.
  symbolt &variable(const std::string &name, const typet &type, bool is_static = false)
  {
    symbolt s;
    s.name = name;
    s.base_name = name;
    s.type = type;
    s.lvalue = true;
    s.static_lifetime = is_static;
    context.add(s);
    return context.symbols[name];
  }

  // Declares a function by its return type alone, without parameters; call() reads that type back
  // from the table.
  void function(const std::string &name, const typet &return_type)
  {
    code_typet type;
    type.return_type() = return_type;
    symbolt s;
    s.name = name;
    s.base_name = name;
    s.mode = "C";
    s.type = type;
    context.add(s);
  }

  // expressions
  static exprt var(const char *name, const typet &type = int_type())
  {
    // The symbol table is not consulted: a variable declared with another type than int needs the
    // same type passed here.
    return symbol_exprt(name, type);
  }
  static exprt boolean(const char *name) { return symbol_exprt(name, bool_typet()); }
  static exprt num(long n, const typet &type = int_type()) { return from_integer(n, type); }

  // The operands keep their order, and the id becomes the operator's name in the listing: op("+",
  // var("a"), num(1)) is shown as +(a, 1).
  static exprt op(const char *id, const exprt &a, const exprt &b, const typet &type = int_type())
  {
    exprt e(id, type);
    e.copy_to_operands(a, b);
    return e;
  }

  static exprt rel(const char *id, const exprt &a, const exprt &b)
  {
    return op(id, a, b, bool_typet());
  }

  static exprt side_effect(const char *statement, std::vector<exprt> operands,
                           const typet &type = int_type())
  {
    side_effect_exprt e(statement);
    // The constructor takes just the statement, so the type is set separately.
    e.type() = type;
    for(const exprt &o : operands)
      e.copy_to_operands(o);
    return e;
  }

  // The name must have been declared with function() before, as both the callee's type and the
  // type of the result come from its symbol.
  exprt call(const char *function, std::vector<exprt> arguments = {})
  {
    const symbolt &f = context.symbols[function];
    side_effect_expr_function_callt c;
    c.function() = symbol_exprt(function, f.type);
    c.arguments() = arguments;
    c.type() = to_code_type(f.type).return_type();
    return c;
  }

  // statements
  static locationt line(unsigned n)
  {
    locationt l;
    l.set_line(n);
    return l;
  }

  // Works on its own copy and locates the outermost statement; statements nested in it keep the
  // locations they had.
  static codet at(codet code, unsigned n)
  {
    code.location() = line(n);
    return code;
  }

  // The common builder below the others. A statement's parts are found by position, so the
  // operands are copied in the order given.
  static codet statement(const char *kind, std::vector<exprt> operands = {})
  {
    codet c(kind);
    for(const exprt &o : operands)
      c.copy_to_operands(o);
    return c;
  }

  static codet assign(const exprt &lhs, const exprt &rhs) { return code_assignt(lhs, rhs); }
  static codet expression(const exprt &e) { return statement("expression", {e}); }
  static codet block(std::vector<exprt> statements) { return statement("block", statements); }
  // The condition comes first whatever the kind of loop, even for one that tests it after the
  // body.
  static codet loop(const char *kind, const exprt &cond, const codet &body)
  {
    return statement(kind, {cond, body});
  }

  // Stands for a part that is left out, such as the condition of an endless for loop, so that the
  // parts after it keep their positions.
  static exprt nil()
  {
    exprt n;
    n.make_nil();
    return n;
  }

  static codet for_loop(const exprt &init, const exprt &cond, const exprt &iteration,
                        const codet &body)
  {
    return statement("for", {init, cond, iteration, body});
  }

  // Two operands mean that there is no else part; if_then_else() makes the same statement with
  // three.
  static codet if_then(const exprt &cond, const codet &then_part)
  {
    return statement("ifthenelse", {cond, then_part});
  }

  static codet if_then_else(const exprt &cond, const codet &then_part, const codet &else_part)
  {
    return statement("ifthenelse", {cond, then_part, else_part});
  }

  static codet label(const char *name, const codet &code)
  {
    codet l("label");
    l.set("label", name);
    l.copy_to_operands(code);
    return l;
  }

  // A case is a label with an empty name whose values hang below "case". Several values stand for
  // several cases in front of the same statement.
  static codet case_label(std::vector<exprt> values, const codet &code)
  {
    codet l = label("", code);
    exprt &c = static_cast<exprt &>(l.add("case"));
    for(const exprt &v : values)
      c.copy_to_operands(v);
    return l;
  }

  static codet default_label(const codet &code)
  {
    codet l = label("", code);
    l.set("default", true);
    return l;
  }

  // Names its destination by the label's text; the target is found when the whole code is
  // converted, as convert_all() does.
  static codet jump(const char *destination)
  {
    codet g("goto");
    g.set("destination", destination);
    return g;
  }

  static codet ret() { return codet("return"); }
  static codet ret(const exprt &value) { return statement("return", {value}); }

  static codet decl(const char *name, const typet &type = int_type())
  {
    return statement("decl", {var(name, type)});
  }

  // converting
  std::string convert(const codet &code)
  {
    // Converts with the fixture's own converter and without the final steps of a whole run, so a
    // test can set the jump context beforehand and look at the temporaries afterwards.
    goto_programt program;
    converter.convert(code, program);
    return listing(program);
  }

  // a whole conversion run of its own: jumps resolved, skips removed
  std::string convert_all(const codet &code)
  {
    // A new converter starts with no labels or jump context from earlier calls, but shares the
    // symbol table with them.
    test_convertt run(context, options, handler);
    goto_programt program;
    run.goto_convert(code, program);
    return listing(program);
  }

  // the message of the C string, string or integer the conversion throws
  std::string error_of(const codet &code)
  {
    goto_programt program;
    try
    {
      converter.goto_convert(code, program);
    }
    catch(const char *e)
    {
      return e;
    }
    catch(const std::string &e)
    {
      return e;
    }
    catch(int)
    {
      // An int carries no text of its own: the message is in the converter's stream and has to be
      // copied out before clear_err() empties it for the next conversion.
      std::string text = converter.text_stream.str();
      converter.clear_err();
      return text;
    }
    return "no error";
  }

  // the listing
  static std::string text(const exprt &e)
  {
    // Prefix notation, built recursively. The Boolean constants are tested before the general
    // constant, which would show their stored value instead.
    if(e.id() == "symbol")
      return e.get_string("identifier");
    if(e.is_true())
      return "true";
    if(e.is_false())
      return "false";
    if(e.id() == "constant")
    {
      const irep_idt &type = e.type().id();
      // The bits are read by the signedness of the type: 32 ones give -1 for an int and 4294967295
      // for an unsigned type of that width.
      if(type == "signedbv" || type == "unsignedbv")
        return integer2string(binary2integer(e.get_string("value"), type == "signedbv"));
      return e.get_string("value");
    }
    if(e.is_nil())
      return "nil";
    // All statements share the id "code" and all side effects "sideeffect", so their kind is taken
    // from the statement name.
    std::string r = e.id() == "code" ? e.get_string("statement")
      : e.id() == "sideeffect"       ? e.get_string("statement")
                                     : e.id_string();
    r += "(";
    for(std::size_t i = 0; i < e.operands().size(); i++)
      r += (i == 0 ? "" : ", ") + text(e.operands()[i]);
    return r + ")";
  }

  static std::string listing(const goto_programt &program)
  {
    std::map<const goto_programt::instructiont *, unsigned> numbers;
    // Numbers are given in a pass of their own because a jump may go forward. The size is read
    // before the insertion, so the first instruction is 0.
    for(const goto_programt::instructiont &i : program.instructions)
      numbers.emplace(&i, numbers.size());

    std::ostringstream out;
    for(const goto_programt::instructiont &i : program.instructions)
    {
      switch(i.type)
      {
      case GOTO:
      case START_THREAD:
        out << (i.type == GOTO ? "" : "START_THREAD ");
        // A jump whose guard is true is shown as "GOTO 3", one with a condition as "IF a GOTO 3".
        if(!i.guard.is_true())
          out << "IF " << text(i.guard) << ' ';
        out << "GOTO";
        for(const goto_programt::targett &t : i.targets)
          out << (t == i.targets.front() ? " " : ", ") << numbers[&*t];
        break;
      case ASSIGN: out << text(i.code.op0()) << " := " << text(i.code.op1()); break;
      case FUNCTION_CALL:
        out << "CALL ";
        // The first operand is nil when the result of the call is dropped.
        if(i.code.op0().is_not_nil())
          out << text(i.code.op0()) << " := ";
        // The argument list is itself an expression, shown as "arguments(x, 1)"; cutting the nine
        // letters of "arguments" leaves "(x, 1)" behind the function's name.
        out << text(i.code.op1()) << text(i.code.op2()).substr(9);
        break;
      case ASSERT:
      case ASSUME: out << (i.type == ASSERT ? "ASSERT " : "ASSUME ") << text(i.guard); break;
      case OTHER: out << text(i.code); break;
      case RETURN:
        out << "RETURN" << (i.code.operands().empty() ? "" : " " + text(i.code.op0()));
        break;
      default: out << i.type;
      }
      out << '\n';
    }
    return out.str();
  }
};

#endif
