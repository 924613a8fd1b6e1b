// Names, choices, events and the inlined view of the model-checker frame.
#include "modelchecker.h"

#include <cassert>
#include <cctype>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <utility>

#include <sys/wait.h>

#include <util/i2string.h>
#include <util/safe_output.h>
#include <util/shell_command.h>
#include <util/std_code.h>
#include <util/substitute.h>

// The default for back ends without loop support; one that can detect loops overrides it.
void modelcheckert::enable_loop_detection()
{
  throw "loop detection not supported by " + description();
}

void modelcheckert::get_variable_names(const abstract_modelt &abstract_model)
{
  // readable forms of the operators, longer patterns first
  static const std::pair<const char *, const char *> replacements[] = {
    {" ", "_"},    {"==", "eq"}, {"!=", "neq"}, {">=", "ge"},    {"<=", "le"},   {">>", "shr"},
    {"<<", "shl"}, {"<", "lt"},  {">", "gt"},   {"&", "bitand"}, {"|", "bitor"}, {"*", "deref_"}};

  variable_names.resize(abstract_model.variables.size());

  for(unsigned i = 0; i < abstract_model.variables.size(); i++)
  {
    // The index alone makes the name unique, so two predicates with the same readable form cannot
    // clash. For variable 3, "x<=5" gives "b3_xle5", while "x+1" keeps a character that no name
    // may hold and stays "b3".
    std::string name = "b" + i2string(i);
    std::string s = abstract_model.variables[i].description;
    for(const auto &r : replacements)
      substitute(s, r.first, r.second);
    if(is_variable_name(s))
      name += "_" + s;
    variable_names[i] = name;
  }
}

void modelcheckert::get_nondet_symbols(const exprt &expr)
{
  // post-order without recursion, so that deep constraints cost no stack
  std::vector<std::pair<const exprt *, std::size_t>> stack{{&expr, 0}};

  while(!stack.empty())
  {
    const exprt &e = *stack.back().first;
    std::size_t &next = stack.back().second;
    if(next < e.operands().size())
    {
      // The index is advanced before the push, because push_back may move the stack's storage and
      // leave the reference next dangling.
      const exprt &operand = e.operands()[next++];
      stack.push_back({&operand, 0});
      continue;
    }
    stack.pop_back();

    if(e.id() == "nondet_symbol" || e.id() == "bp_schoose")
    {
      // Choices are keyed by their expression, so equal choices share one variable.
      const exprt &key = static_cast<const exprt &>(e.find("expression"));
      if(nondet_symbols.find(key) == nondet_symbols.end())
      {
        // The size is taken before the insertion, which numbers the choices from nondet0 without
        // gaps.
        const std::string name = "nondet" + i2string(unsigned(nondet_symbols.size()));
        nondet_symbols[key] = name;
      }
    }
  }
}

void modelcheckert::get_nondet_symbols(const abstract_modelt &abstract_model)
{
  nondet_symbols.clear();

  for(const auto &function : abstract_model.goto_functions.function_map)
    for(const abstract_programt::instructiont &instruction : function.second.body.instructions)
    {
      get_nondet_symbols(instruction.guard);
      const abstract_transition_relationt &relation = instruction.code.transition_relation;
      // Only the first constraint of a GOTO or ASSUME is searched. A choice elsewhere gets no
      // name, and rename_leaves throws if asked to turn it into a symbol.
      if((instruction.is_goto() || instruction.is_assume()) && !relation.constraints.empty())
        get_nondet_symbols(relation.constraints.front());
    }
}

void modelcheckert::get_events(const abstract_modelt &abstract_model)
{
  events.clear();

  for(const auto &function : abstract_model.goto_functions.function_map)
    for(const abstract_programt::instructiont &instruction : function.second.body.instructions)
      if(instruction.is_sync())
        events.insert(instruction.event);
}

bool modelcheckert::is_variable_name(const std::string &s)
{
  // Without this, an empty description would pass the loop and leave a name ending in a bare "_".
  if(s.empty())
    return false;
  for(char c : s)
    if(!isalnum(static_cast<unsigned char>(c)) && c != '_')
      return false;
  return true;
}

void modelcheckert::inlinedt::build(abstract_modelt &abstract_model)
{
  instructions.clear();
  // An earlier build that threw may have left function names here, which would look like recursion
  // now.
  being_inlined.clear();
  build(abstract_model, "main");
}

void modelcheckert::inlinedt::build(abstract_modelt &abstract_model, const irep_idt &f)
{
  abstract_functionst::function_mapt::iterator function =
    abstract_model.goto_functions.function_map.find(f);
  // A call of an unknown function stays in the view as a single instruction with nothing after it.
  if(function == abstract_model.goto_functions.function_map.end())
    return;

  // The set holds the current chain of calls, so a failed insertion means f is already being
  // expanded and inlining would not end.
  if(!being_inlined.insert(f).second)
    throw "recursive call of function `" + f.as_string() + "' cannot be inlined";

  abstract_programt &body = function->second.body;
  instructions.reserve(instructions.size() + body.instructions.size());

  // Local to this call: a function inlined at two sites gets separate program counters, and its
  // jumps stay within their own copy.
  std::map<abstract_programt::const_targett, unsigned, abstract_programt::target_less> pc_of;

  for(abstract_programt::targett it = body.instructions.begin(); it != body.instructions.end();
      it++)
  {
    const unsigned pc = unsigned(instructions.size());
    instructions.push_back(instructiont());
    instructions.back().abstract_it = it;
    pc_of[it] = pc;

    if(it->is_function_call())
    {
      const codet &code = it->code.concrete_pc->code;
      assert(code.get_statement() == "function_call");
      const exprt &callee = to_code_function_call(code).function();
      if(callee.id() != "symbol")
        throw "expected symbol as function argument";
      // The callee is appended at once, which shifts what follows: a call at 1 to a function of 3
      // instructions puts the callee at 2 to 4 and the caller's next instruction at 5.
      build(abstract_model, callee.get("identifier"));
    }
  }

  // Targets need a second pass, since a forward jump may lead to an instruction that had no
  // program counter yet. Indexing through pc_of skips the inlined callees, whose own build has
  // already set their targets.
  for(abstract_programt::const_targett it = body.instructions.begin();
      it != body.instructions.end(); it++)
  {
    std::vector<unsigned> &targets = instructions[pc_of[it]].targets;
    if(it->is_return())
    {
      // A return becomes a jump to the last instruction of its own body, not of the whole view.
      targets.assign(1, pc_of[--body.instructions.end()]);
      continue;
    }
    for(const abstract_programt::targett &target : it->targets)
    {
      auto t = pc_of.find(target);
      if(t == pc_of.end())
        throw "failed to find target";
      targets.push_back(t->second);
    }
  }

  // Removing f allows a later, non-nested call of the same function to be inlined again.
  being_inlined.erase(f);
}

bool modelcheckert::inlinedt::has_assertion() const
{
  for(const instructiont &instruction : instructions)
    if(instruction.abstract_it->is_assert())
      return true;
  return false;
}

void modelcheckert::read_lines(std::istream &in, std::vector<std::string> &lines)
{
  std::string line;
  int ch;
  while((ch = in.get()) != std::char_traits<char>::eof())
  {
    if(ch == '\n')
    {
      lines.push_back(line);
      line.clear();
    }
    else if(ch != '\r')
      line += char(ch);
  }
}

unsigned long modelcheckert::leading_number(const std::string &text)
{
  // The digit test is needed because strtoul would also accept leading blanks and a sign. "12
  // steps" gives 12, "-1" gives 0.
  if(text.empty() || !isdigit(static_cast<unsigned char>(text[0])))
    return 0;
  return std::strtoul(text.c_str(), nullptr, 10);
}

void modelcheckert::declare_variables(const abstract_modelt &abstract_model, int var_class,
                                      const std::string &head, const std::string &tail,
                                      const std::string &comment_start, std::ostream &out) const
{
  // Needs variable_names to be current for this model, as it is indexed in parallel with the
  // model's variables.
  auto declared = [&](std::size_t i)
  { return var_class == 0 || abstract_model.variables[i].var_class == var_class; };

  std::size_t width = 0;
  for(std::size_t i = 0; i < abstract_model.variables.size(); i++)
    if(declared(i) && variable_names[i].size() > width)
      width = variable_names[i].size();

  for(std::size_t i = 0; i < abstract_model.variables.size(); i++)
  {
    if(!declared(i))
      continue;
    const std::string &name = variable_names[i];
    const std::string &description = abstract_model.variables[i].description;
    out << head << name << tail;
    // With names "b0" and "b1_x" the width is 4, so "b0" gets 3 blanks and "b1_x" gets 1, which
    // lines up the comments.
    if(!description.empty())
      out << std::string(width - name.size() + 1, ' ') << comment_start << " " << description;
    out << "\n";
  }
  out << "\n";
}

void modelcheckert::rename_leaves(exprt &expr, bool rename_next, bool choice_as_nondet) const
{
  // Recursion goes one level per nested operand, and the expression is rewritten in place, so
  // callers that need the original must pass a copy.
  for(exprt &op : expr.operands())
    rename_leaves(op, rename_next, choice_as_nondet);

  const irep_idt &id = expr.id();
  if(id == "predicate_symbol" || (rename_next && id == "predicate_next_symbol"))
  {
    const std::string &number = expr.get_string("identifier");
    char *end = nullptr;
    const unsigned long nr = std::strtoul(number.c_str(), &end, 10);
    // The whole text must be a number below the variable count: with 4 variables, "3" is accepted,
    // while "4", "3x" and an empty text throw.
    if(number.empty() || *end != 0 || nr >= variable_names.size())
      throw "invalid predicate in abstract expression: " + number;
    expr.id(id == "predicate_symbol" ? "symbol" : "next_symbol");
    expr.set("identifier", variable_names[nr]);
  }
  else if(id == "nondet_symbol")
  {
    if(choice_as_nondet)
    {
      // Each occurrence becomes its own nondeterministic value here, without the shared variable
      // that the lookup below gives equal choices.
      exprt nondet("nondet_bool", expr.type());
      expr.swap(nondet);
      return;
    }
    auto choice = nondet_symbols.find(static_cast<const exprt &>(expr.find("expression")));
    if(choice == nondet_symbols.end())
      throw "failed to find nondet_symbol";
    exprt symbol("symbol", expr.type());
    symbol.set("identifier", choice->second);
    expr.swap(symbol);
  }
}

void modelcheckert::run(const std::string &command, const std::string &model,
                        const std::string &out, const std::string &err)
{
  // the checker's outputs replace no file that the run reads
  check_output_file(out);
  check_output_file(err);
  const int status = run_shell_command(command + " " + model + " >" + out + " 2>" + err);
  // A status of -1 is no wait status, so it is ruled out before the macros decode it. Other
  // failures pass silently here and must show in the output that the back end reads.
  if(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 127)
    throw "model checker not found: " + command;
}
