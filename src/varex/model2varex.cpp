/*
 * Writes a predicate-abstracted program as the text of one guarded-command model. build_varex_file
 * first sets the shared state (model, end, names, end_pc), then sends each instruction except
 * function ends through output_instruction, which prints comment lines and picks a command writer
 * by transition type. Commands are put together from output_guard for the left side, an assignment
 * to pc' and output_update for the predicates. Expressions pass through text_of, which renames
 * predicate symbols in a copy before expr2varex prints it. The instruction writers rely on the
 * shared state, so it must be set before they run.
 */
#include "model2varex.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>

#include <langapi/language_util.h>
#include <util/i2string.h>
#include <util/substitute.h>

#include "expr2varex.h"

namespace
{

// The abstract model guarantees these; a violation is an internal error.
void require(bool condition, const char *what)
{
  // Checked in every build, unlike assert; text written before the throw stays in the stream.
  if(!condition)
    throw std::logic_error(std::string("varex writer: ") + what);
}

const exprmapt no_guard;

}

unsigned next_pc(qabstract_programt::const_targett it)
{
  return it->location_number;
}

unsigned model2varex::next_pc(instructiont it) const
{
  // The step comes before the test, so the iterator must point at an instruction, not at end. The
  // :: selects the free function, which this member hides.
  ++it;
  return it == end ? end_pc : ::next_pc(it);
}

bool model2varex::is_variable_name(const std::string &text)
{
  if(text.empty())
    return false;
  for(char c : text)
    if(!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
      return false;
  return true;
}

void model2varex::get_variable_names(const qabstract_modelt &m)
{
  // Applied in this order, so longer operators stand before their prefixes: with "<" ahead of
  // "<=", x <= 5 would become x_lt=_5 and fail the name check. As listed, it gives x_le_5.
  static const char *const replacements[][2] = {
    {"$", "_"},    {" ", "_"},      {"==", "eq"},  {"!=", "neq"},  {">=", "ge"},
    {"<=", "le"},  {">>", "shr"},   {"<<", "shl"}, {"<", "lt"},    {">", "gt"},
    {"&&", "and"}, {"&", "bitand"}, {"||", "or"},  {"|", "bitor"}, {"*", "deref_"}};

  names.clear();
  names.resize(m.variables.size());
  for(unsigned i = 0; i < names.size(); i++)
  {
    // The number keeps names distinct even when two descriptions reduce to the same text. A
    // description with other characters left over, such as a[i] for predicate 3, gives plain b3.
    names[i] = "b" + i2string(i);
    std::string s = m.variables[i].description;
    for(const auto &r : replacements)
      substitute(s, r[0], r[1]);
    if(is_variable_name(s))
      names[i] += "_" + s;
  }
}

void model2varex::instantiate_expression(exprt &expr) const
{
  for(exprt &operand : expr.operands())
    instantiate_expression(operand);

  // Taken before the id is overwritten below, because the apostrophe depends on the old id.
  const bool next = expr.id() == "predicate_next_symbol";
  if(next || expr.id() == "predicate_symbol")
  {
    // The identifier holds the predicate number in decimal: "2" in a next symbol becomes names[2]
    // with an apostrophe.
    const unsigned n = unsigned(std::strtoul(expr.get_string("identifier").c_str(), nullptr, 10));
    require(n < names.size(), "predicate number out of range");
    // expr2varex prints the id "symbol" but throws on the predicate ids, so this renaming has to
    // come first.
    expr.id("symbol");
    expr.set("identifier", next ? names[n] + "'" : names[n]);
  }
}

// For text placed after // on one line: a line break left in would put the rest outside the
// comment. Breaks are dropped with no blank in their place, so a; and b on two lines give a;b.
void model2varex::make_commentable(std::string &text)
{
  std::string s;
  for(char c : text)
  {
    if(c == '\n' || c == '\r')
      continue;
    if(c == '\t')
      s += "  ";
    else
      s += c;
  }
  std::string::size_type first = s.find_first_not_of(' ');
  text = first == std::string::npos ? "<none>" : s.substr(first);
}

std::string model2varex::text_of(const exprt &expr) const
{
  // The copy keeps the model's own expressions in terms of predicate numbers, so they can be
  // printed again.
  exprt copy = expr;
  instantiate_expression(copy);
  std::string text;
  expr2varex(copy, text);
  return text;
}

void model2varex::output_guard(std::ostream &out, instructiont it, const exprmapt &guard,
                               bool arrow)
{
  if(arrow)
    out << "[] ";
  out << "(pc = " << it->location_number;
  // Only a constant false value gets a "!": {0: false, 2: true} at location 4 gives (pc = 4 & !b0
  // & b2), if the names have no text part.
  for(const auto &[k, v] : guard)
  {
    require(k < names.size(), "predicate number out of range");
    out << " & " << (v.is_false() ? "!" : "") << names[k];
  }
  out << ")";
  if(arrow)
    out << " -> ";
  out << "\n";
}

void model2varex::output_guard(std::ostream &out, instructiont it, const exprt &constraint,
                               const exprmapt &guard)
{
  require(!constraint.is_false(), "a printed branch constraint is false");
  out << "[] (pc = " << it->location_number;
  for(const auto &[k, v] : guard)
  {
    require(k < names.size(), "predicate number out of range");
    out << " & " << (v.is_false() ? "!" : "") << names[k];
  }
  out << ")";
  // The constraint gets its own parentheses because text_of adds none around the whole, and an
  // "or" in it binds less tightly than the "&" before it.
  if(!constraint.is_true())
    out << " & (" << text_of(constraint) << ")";
  out << " -> \n";
}

void model2varex::output_guard(std::ostream &out, instructiont it, const exprt &constraint)
{
  require(!constraint.is_false(), "a printed branch constraint is false");
  out << "[] (pc = " << it->location_number;
  if(constraint.is_true())
    out << ") -> \n";
  else
    out << ") & (" << text_of(constraint) << ") -> \n";
}

void model2varex::output_update(std::ostream &out, instructiont it,
                                const local_predicatest &successor, const exprmapt &guard,
                                const exprmapt &update)
{
  // Each piece starts with the separator, so the caller must already have written an assignment
  // such as (pc' = 5); with nothing to add, nothing is written.
  const char *const separator = " &\n    ";

  for(const auto &[k, v] : update)
  {
    require(k < names.size(), "predicate number out of range");
    exprmapt::const_iterator g = guard.find(k);
    // With guard {0: true}, the update {0: true} is left out, while {0: false} writes (b0' =
    // false).
    if(v.is_false())
    {
      if(g == guard.end() || g->second.is_true())
        out << separator << "(" << names[k] << "' = false)";
    }
    else if(v.is_true())
    {
      if(g == guard.end() || g->second.is_false())
        out << separator << "(" << names[k] << "' = true)";
    }
    else
      out << separator << "(" << names[k] << "' = " << text_of(v) << ")";
  }

  // The two maps are walked by position, not by key, so both must list the same predicates. The
  // walk stops at the shorter one: an empty successor map causes no resets.
  const local_predicatest &current = it->code.transition_relation.local_predicates;
  local_predicatest::const_iterator c = current.begin();
  local_predicatest::const_iterator s = successor.begin();
  // With {0: true, 1: true} here and {0: true, 1: false} at the successor, only b1 is reset.
  for(; c != current.end() && s != successor.end(); ++c, ++s)
    if(c->second && !s->second)
    {
      require(s->first < names.size(), "predicate number out of range");
      out << separator << "(" << names[s->first] << "' = DC)";
    }
}

namespace
{

// the local predicates of the instruction after it (none after the last)
const qabstract_transition_relationt::local_predicatest &
successor_locals(qabstract_programt::const_targett it, qabstract_programt::const_targett end)
{
  static const qabstract_transition_relationt::local_predicatest none;
  ++it;
  return it == end ? none : it->code.transition_relation.local_predicates;
}

}

void model2varex::output_normal_command(std::ostream &out, instructiont it, const exprmapt &guard,
                                        const exprmapt &update)
{
  out << "  ";
  output_guard(out, it, guard, true);
  out << "    (pc' = " << next_pc(it) << ")";
  output_update(out, it, successor_locals(it, end), guard, update);
  out << ";\n";
}

void model2varex::output_prob_command(std::ostream &out, instructiont it, const exprmapt &guard,
                                      const std::vector<exprmapt> &alternatives)
{
  const qabstract_transition_relationt &relation = it->code.transition_relation;
  require(!relation.concrete_choices.empty(), "a probabilistic relation without choices");
  require(!alternatives.empty(), "a probabilistic command without alternatives");

  out << "  ";
  output_guard(out, it, guard, true);
  for(std::size_t j = 0; j < alternatives.size(); j++)
  {
    if(j > 0)
      out << " + \n";
    out << "    ";
    // Two concrete choices use the bias: 0.25 gives 0.75 for the first alternative and 0.25 for
    // the second. Otherwise the alternatives weigh the same, written as a quotient to avoid
    // rounding: three give 1.0/3.0.
    if(relation.concrete_choices.size() == 2)
      out << (j == 0 ? 1 - relation.bias : relation.bias);
    else
      out << "1.0/" << alternatives.size() << ".0";
    out << " : (pc' = " << next_pc(it) << ")";
    output_update(out, it, successor_locals(it, end), guard, alternatives[j]);
  }
  out << ";\n";
}

void model2varex::output_nondet_command(std::ostream &out, instructiont it, const exprmapt &guard,
                                        const std::vector<exprmapt> &alternatives)
{
  require(!alternatives.empty(), "a non-deterministic command without alternatives");
  out << "  ";
  // Written without "[] " and the arrow, because each alternative below brings its own "[] -->"
  // under this one guard line.
  output_guard(out, it, guard, false);
  for(const exprmapt &alternative : alternatives)
  {
    out << "    [] --> (pc' = " << next_pc(it) << ")";
    output_update(out, it, successor_locals(it, end), guard, alternative);
    out << ";\n";
  }
}

void model2varex::output_assignment(std::ostream &out, instructiont it)
{
  const qabstract_transition_relationt &relation = it->code.transition_relation;
  require(it->guard.is_true(), "the guard of an assignment is not true");

  switch(relation.transition_type)
  {
  case qabstract_transition_relationt::NORMAL_ASSIGN:
    require(relation.updates.size() == relation.guards.size(), "updates do not match the guards");
    // updates[i] belongs to guards[i] and may hold several maps; each becomes a command of its own
    // with the same guard.
    for(std::size_t i = 0; i < relation.guards.size(); i++)
      for(const exprmapt &update : relation.updates[i])
        output_normal_command(out, it, relation.guards[i], update);
    break;

  case qabstract_transition_relationt::PROB_ASSIGN:
  case qabstract_transition_relationt::NONDET_ASSIGN:
    require(relation.quant_updates.size() == relation.guards.size(),
            "updates do not match the guards");
    // One level deeper than updates: each entry of quant_updates[i] is the list of alternatives of
    // a single command.
    for(std::size_t i = 0; i < relation.guards.size(); i++)
      for(const std::vector<exprmapt> &command : relation.quant_updates[i])
      {
        if(relation.transition_type == qabstract_transition_relationt::PROB_ASSIGN)
          output_prob_command(out, it, relation.guards[i], command);
        else
          output_nondet_command(out, it, relation.guards[i], command);
      }
    break;

  default: require(false, "not an assignment");
  }
}

void model2varex::output_branch_comments(std::ostream &out,
                                         const qabstract_transition_relationt &relation,
                                         const char *never_true, const char *never_false)
{
  if(relation.guard.is_false())
    out << "  // comment    : " << never_true << "\n";
  if(relation.neg_guard.is_false())
    out << "  // comment    : " << never_false << "\n";
}

void model2varex::output_branch(std::ostream &out, instructiont it, const exprt &constraint,
                                const std::vector<exprmapt> &guards,
                                const qabstract_transition_relationt::updatest &updates,
                                const std::string &target, const local_predicatest &successor,
                                bool separate, bool &written)
{
  require(updates.size() == guards.size(), "updates do not match the guards");
  for(std::size_t i = 0; i < guards.size(); i++)
    for(const exprmapt &update : updates[i])
    {
      // The flag is shared by the calls for one instruction and is set even when separate is
      // false, so a later call can tell that commands precede it.
      if(separate && written)
        out << "\n";
      written = true;
      out << "  ";
      output_guard(out, it, constraint, guards[i]);
      out << "    (pc' = " << target << ")";
      // With the empty no_guard, constants that repeat the guard map are written too, unlike in
      // the assignment writers.
      output_update(out, it, successor, no_guard, update);
      out << ";\n";
    }
}

void model2varex::output_goto(std::ostream &out, instructiont it)
{
  const qabstract_transition_relationt &relation = it->code.transition_relation;
  require(it->targets.size() == 1, "a goto without exactly one target");
  const instructiont target = it->targets.front();

  output_branch_comments(out, relation, "guard is never true (true branch skipped)",
                         "guard is never false (false branch skipped)");

  // blank lines between the taken commands only
  bool written = false;
  // Each branch passes the locals of the place it leads to, since these decide which predicates
  // are reset to DC: the target's here, the next instruction's below.
  if(!relation.guard.is_false())
    output_branch(out, it, relation.guard, relation.guards, relation.updates,
                  i2string(target->location_number),
                  target->code.transition_relation.local_predicates, true, written);
  if(!relation.neg_guard.is_false())
    output_branch(out, it, relation.neg_guard, relation.neg_guards, relation.neg_updates,
                  i2string(next_pc(it)), successor_locals(it, end), false, written);
}

void model2varex::output_assume(std::ostream &out, instructiont it)
{
  const qabstract_transition_relationt &relation = it->code.transition_relation;
  output_branch_comments(out, relation, "assumption never holds (regular branch skipped)",
                         "assumption never fails (failure branch skipped)");

  bool written = false;
  if(!relation.guard.is_false())
    output_branch(out, it, relation.guard, relation.guards, relation.updates, i2string(next_pc(it)),
                  successor_locals(it, end), true, written);

  // The failing path is blocked by a self-loop.
  if(!relation.neg_guard.is_false())
  {
    if(written)
      out << "\n";
    out << "  ";
    // The constraint alone guards this loop; neg_guards and neg_updates play no part, as no
    // predicate changes.
    output_guard(out, it, relation.neg_guard);
    out << "    true;\n";
  }
}

void model2varex::output_assert(std::ostream &out, instructiont it)
{
  const qabstract_transition_relationt &relation = it->code.transition_relation;
  output_branch_comments(out, relation, "assertion never holds (regular branch skipped)",
                         "assertion never fails (failure branch skipped)");

  bool written = false;
  if(!relation.guard.is_false())
    output_branch(out, it, relation.guard, relation.guards, relation.updates, i2string(next_pc(it)),
                  successor_locals(it, end), true, written);

  if(!relation.neg_guard.is_false())
  {
    // the failure location tracks no predicate
    local_predicatest none;
    // Each predicate is entered as false because output_update compares the maps entry by entry:
    // an empty map would reset nothing, while this one resets the predicates local at the
    // assertion.
    for(unsigned k = 0; k < model->predicates.size(); k++)
      none[k] = false;
    output_branch(out, it, relation.neg_guard, relation.neg_guards, relation.neg_updates,
                  "CLAIM_PC", none, true, written);
  }
}

void model2varex::output_cost(std::ostream &out, instructiont it)
{
  out << "  [cost] (pc = " << it->location_number << ") -> \n";
  out << "    (pc' = " << next_pc(it) << ")";
  output_update(out, it, successor_locals(it, end), no_guard, exprmapt());
  out << ";\n";
}

void model2varex::output_skip(std::ostream &out, instructiont it)
{
  out << "  [] (pc = " << it->location_number << ") -> \n";
  out << "    (pc' = " << next_pc(it) << ")";
  output_update(out, it, successor_locals(it, end), no_guard, exprmapt());
  out << ";\n";
}

namespace
{

// Null for types without a text, END_FUNCTION among them; output_instruction then leaves the line
// out.
const char *type_line(qabstract_programt::const_targett it)
{
  switch(it->type)
  {
  case GOTO: return "jump";
  case ASSUME: return "assume";
  case ASSERT: return "assert";
  // Cost steps are recognised by the concrete statement, the same test by which build_varex_file
  // collects the reward locations.
  case OTHER: return it->code.concrete_pc->code.get_statement() == "cost" ? "cost_unit" : "other";
  case SYNC: return "sync (abstracted as skip)";
  case SKIP: return "skip";
  case START_THREAD: return "start_thread (abstracted as skip)";
  case END_THREAD: return "end_thread (abstracted as skip)";
  case LOCATION: return "location";
  case ATOMIC_BEGIN: return "atomic_begin (abstracted as skip)";
  case ATOMIC_END: return "atomic_end (abstracted as skip)";
  case ASSIGN: return "assignment";
  case FUNCTION_CALL: return "function_call (abstracted as skip)";
  default: return nullptr;
  }
}

}

void model2varex::output_instruction(std::ostream &out, instructiont it)
{
  const goto_programt::const_targett concrete = it->code.concrete_pc;
  const qabstract_transition_relationt &relation = it->code.transition_relation;

  // Conditions are read from the concrete guard, other statements from the code, so the comment
  // shows the program's statement and not its abstraction.
  std::string statement = from_expr(ns, "",
                                    it->is_goto() || it->is_assume() || it->is_assert()
                                      ? concrete->guard
                                      : static_cast<const exprt &>(concrete->code));
  make_commentable(statement);
  out << "  // statement  : " << statement << "\n";

  out << "  // locals     : ";
  bool any = false;
  for(const auto &[k, local] : relation.local_predicates)
    if(local)
    {
      require(k < names.size(), "predicate number out of range");
      out << names[k] << " ";
      any = true;
    }
  if(!any)
    out << "<none>";
  out << "\n";

  if(it->location.is_not_nil())
  {
    std::string source = it->location.as_string();
    make_commentable(source);
    out << "  // source     : " << source << "\n";
  }
  else
    out << "  // source     : <none>\n";

  if(const char *type = type_line(it))
    out << "  // type       : " << type << "\n";

  // The commands depend on the transition type of the abstraction, not on the instruction type
  // printed above.
  switch(relation.transition_type)
  {
  case qabstract_transition_relationt::NORMAL_ASSIGN:
    out << "  // as         : normal assignment\n";
    output_assignment(out, it);
    break;
  case qabstract_transition_relationt::PROB_ASSIGN:
    out << "  // as         : probabilistic assignment\n";
    output_assignment(out, it);
    break;
  case qabstract_transition_relationt::NONDET_ASSIGN:
    out << "  // as         : non-deterministic assignment\n";
    output_assignment(out, it);
    break;
  case qabstract_transition_relationt::ASSUME_TRANSITION:
    out << "  // as         : assume\n";
    output_assume(out, it);
    break;
  case qabstract_transition_relationt::ASSERT_TRANSITION:
    out << "  // as         : assert\n";
    output_assert(out, it);
    break;
  case qabstract_transition_relationt::GOTO_TRANSITION:
    out << "  // as         : jump\n";
    output_goto(out, it);
    break;
  default: break;
  }

  out << "\n";
}

void model2varex::build_varex_file(qabstract_modelt &m, std::ostream &out)
{
  // The instruction writers read model, end, names and end_pc from the object, so all four are set
  // before the first command is written. The pointer and the iterator refer into m, which must
  // outlive their use.
  model = &m;
  const qabstract_programt &program = m.goto_program;
  end = program.instructions.end();

  get_variable_names(m);

  // Stays 1 for an empty program, which starts at pc 0. Locations 1 to 7 give END_PC 7 and
  // CLAIM_PC 8, so pc ranges over 0 to 8.
  end_pc = 1;
  std::vector<unsigned> cost_locations;
  for(const auto &i : program.instructions)
  {
    if(i.location_number > end_pc)
      end_pc = i.location_number;
    if(i.is_other() && i.code.concrete_pc->code.get_statement() == "cost")
      cost_locations.push_back(i.location_number);
  }

  out << "// varex file generated by velmira\n\n"
      << "mdp\n\n"
      << "const bool DC = false; // don't care value\n\n"
      << "const int  END_PC = " << end_pc << ";\n"
      << "const int  CLAIM_PC = " << end_pc + 1 << ";\n\n";

  out << "module program\n\n"
      << "  // program counter\n"
      << "  pc : [0..CLAIM_PC];\n\n"
      << "  // predicates \n";
  for(unsigned i = 0; i < names.size(); i++)
    out << "  " << names[i] << " : bool; // " << m.variables[i].description << "\n";
  out << "\n";

  // A function end gets no command of its own; when it has the largest number, its location is
  // END_PC and the self-loop below covers it.
  for(instructiont it = program.instructions.begin(); it != end; ++it)
    if(!it->is_end_function())
      output_instruction(out, it);

  out << "  // comment    : prevent deadlock after termination\n"
      << "  [] (pc = " << end_pc << ") -> \n"
      << "    true;\n\n"
      << "  // comment    : prevent deadlock after assertion failure\n"
      << "  [] (pc = CLAIM_PC) -> \n"
      << "    true;\n\n"
      << "endmodule\n\n";

  out << "rewards \"cost_unit\"\n";
  for(unsigned k : cost_locations)
    out << "  (pc = " << k << ") : 1.0;\n";
  out << "endrewards\n\n";

  out << "init\n";
  if(program.instructions.empty())
    out << "  (pc = 0) & \n";
  else
  {
    const qabstract_programt::instructiont &first = program.instructions.front();
    out << "  (pc = " << first.location_number << ") & \n";
    // Predicates not tracked at the first instruction start at DC, the value used for resets, so
    // they do not multiply the initial states.
    for(const auto &[k, local] : first.code.transition_relation.local_predicates)
      if(!local)
      {
        require(k < names.size(), "predicate number out of range");
        out << "  (" << names[k] << " = DC) & \n";
      }
  }
  // Written in every case and without a trailing "&", so each line above may end in one.
  out << "  (" << text_of(m.initial_state) << ")\n"
      << "endinit\n"
      << "// end of varex file\n\n";
}
