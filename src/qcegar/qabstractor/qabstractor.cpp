/*
 * Mirrors the concrete "main" as an abstract program and fills in what its instructions do to the
 * predicates. The constructor copies instructions and jump targets once; do_abstraction then runs
 * in each pass, walking both programs side by side and handing flagged instructions to a handler
 * chosen by type. The handlers write into the transition relation stored at the abstract
 * instruction, reading the local predicates of its successors. Their solver work goes through
 * weaken and image, which either use a one-off solver or one kept per location. The initial state
 * is computed last in the pass, over the predicates tracked at the first instruction.
 */
#include "qabstractor.h"

#include <cassert>
#include <iterator>
#include <set>
#include <stdexcept>
#include <vector>

#include <langapi/language_util.h>
#include <pointer-analysis/distinct_objects.h>
#include <util/expr_util.h>
#include <util/i2string.h>
#include <util/simplify_expr.h>
#include <util/std_code.h>
#include <util/std_expr.h>
#include <util/symbol_finders.h>
#include <velmira/base/velmira.h>

#include "qpredicate_image.h"

namespace velmira
{

namespace
{
// " [pc=" n "]" after the location: how the abstractor names an
// instruction in its messages
std::string instruction_text(goto_programt::const_targett c)
{
  return c->location.as_string() + " [pc=" + i2string(c->location_number) + "]";
}

// e reads an array element, through a pointer, or holds an array or a
// pointer
bool reads_memory(const exprt &e)
{
  // A bare symbol counts by its type alone, so "p == q" over pointers reads memory although
  // nothing is dereferenced.
  return has_subexpr(e,
                     [](const exprt &sub)
                     {
                       const irep_idt &id = sub.id();
                       return id == "index" || id == "dereference" || id == "with" ||
                         sub.type().id() == "array" || sub.type().id() == "pointer";
                     });
}

// e reads through a pointer or holds one
bool reads_pointers(const exprt &e)
{
  // Narrower than reads_memory: "a[i] == 0" over an array of integers does not count here, which
  // is what lets an image over arrays keep its solver.
  return has_subexpr(
    e, [](const exprt &sub) { return sub.id() == "dereference" || sub.type().id() == "pointer"; });
}

typedef bool (*readst)(const exprt &);

// the numbers of the predicate symbols of a reach, each shared
// subexpression visited once; a stack of its own keeps deep reaches safe
void reach_predicates(const exprt &reach, std::set<unsigned> &dest, std::set<exprt> &seen)
{
  // Holds pointers into the reach itself, so the reach must stay unchanged while the walk runs.
  std::vector<const exprt *> stack{&reach};
  while(!stack.empty())
  {
    const exprt &e = *stack.back();
    stack.pop_back();
    // The set compares expressions by content, so an equal subexpression met again elsewhere in
    // the reach is skipped together with all its operands.
    if(!seen.insert(e).second)
      continue;
    // The identifier must begin with a decimal number, "12" for predicate 12; std::stoul throws on
    // text that is no number.
    if(e.id() == "predicate_symbol")
      dest.insert(unsigned(std::stoul(e.get_string("identifier"))));
    for(const exprt &op : e.operands())
      stack.push_back(&op);
  }
}

// some predicate that the selection enumerates reads what reads tells
bool enumerated_read(readst reads, const std::vector<exprt> &predicates,
                     const std::map<unsigned, bool> &selection)
{
  // Only numbers flagged true are looked up, and each of those must be a valid index into
  // predicates.
  for(const auto &[nr, enumerated] : selection)
    if(enumerated && reads(predicates[nr]))
      return true;
  return false;
}

// some predicate that the reach constrains reads what reads tells
bool reach_reads(readst reads, const exprt &reach, const std::vector<exprt> &predicates)
{
  std::set<unsigned> read;
  std::set<exprt> seen;
  reach_predicates(reach, read, seen);
  // Unlike a selection, a reach may name numbers beyond the end of this vector; they are passed
  // over.
  for(unsigned nr : read)
    if(nr < predicates.size() && reads(predicates[nr]))
      return true;
  return false;
}

// a declaration "decl x" becomes "x = nondet"
void declaration_to_assignment(goto_programt::instructiont &c)
{
  // This reference points into c.code, so x has to be copied into the new assignment before the
  // swap below replaces that code.
  const exprt &x = c.code.op0();
  exprt nondet("sideeffect", x.type());
  nondet.set("statement", "nondet");
  codet assignment("assign");
  assignment.copy_to_operands(x, nondet);
  c.code.swap(assignment);
  c.type = ASSIGN;
}
} // namespace

qabstractort::qabstractort(const argst &args, velmirat &driver):
    qloop_componentt(args, driver), number_syntax_abstractions(0), number_sat_abstractions(0),
    number_sat_normal_abstractions(0), number_sat_quant_abstractions(0),
    number_sat_quant_simple_abstractions(0), number_mtbdd_abstractions(0),
    number_mtbdd_quant_abstractions(0)
{
  const bool opt_decl = driver.options.no_opt_decl;
  goto_programt &main = concrete_main();
  qabstract_programt &program = abstract_model.goto_program;

  // Translates concrete jump targets into abstract ones; needed only while the constructor runs.
  std::map<goto_programt::const_targett, targett, goto_programt::target_less> abstract_of;

  for(goto_programt::targett c = main.instructions.begin(); c != main.instructions.end(); c++)
  {
    // One abstract instruction is appended per concrete one, whatever its type.
    // pred_abstract_program relies on this when it advances both programs in step, so neither may
    // gain or lose instructions on its own.
    targett a = program.add_instruction();
    abstract_of[c] = a;

    if(c->is_goto() || c->is_assume() || c->is_assert())
      a->guard = c->guard;
    a->location = c->location;

    a->code.concrete_pc = c;
    // Starting out flagged makes the first pass consider the whole program.
    a->code.reabstract = true;
    a->type = c->type;
    a->event = c->event;

    if(opt_decl && c->is_other() && c->code.is_not_nil() && c->code.get("statement") == "decl" &&
       c->code.operands().size() == 1)
    {
      // Rewrites the concrete program in place. The abstract type was copied from the old
      // instruction above, so it is set again to keep both sides equal; later passes then treat
      // the declaration as an assignment.
      declaration_to_assignment(*c);
      a->type = ASSIGN;
    }
  }

  // A second walk is needed because a jump may lead forward, to an instruction that had no
  // abstract counterpart yet during the first.
  for(goto_programt::const_targett c = main.instructions.begin(); c != main.instructions.end(); c++)
  {
    if(!c->is_goto() && !c->is_start_thread())
      continue;
    auto a = abstract_of.find(c);
    if(a == abstract_of.end())
      throw "abstractor: abstract instruction not found";
    for(goto_programt::const_targett target : c->targets)
    {
      auto t = abstract_of.find(target);
      if(t == abstract_of.end())
        throw "abstractor: abstract goto target not found";
      a->second->targets.push_back(t->second);
    }
  }

  // Has to follow the linking of targets, since the incoming edges are derived from them.
  program.update();
  program.compute_incoming_edges();
}

qabstractort::~qabstractort()
{
}

goto_programt &qabstractort::concrete_main()
{
  goto_functionst::function_mapt::iterator main =
    concrete_model.goto_functions.function_map.find("main");
  assert(main != concrete_model.goto_functions.function_map.end());
  return main->second.body;
}

exprt qabstractort::reach_of(const qabstract_transition_relationt &relation) const
{
  // A reach of true puts no constraint on the states before the instruction.
  return driver.options.no_opt4 ? exprt(true_exprt()) : relation.reach;
}

void qabstractort::weaken(unsigned location, const std::vector<exprt> &predicates,
                          const predicate_flagst &enum_predicates, const exprt &reach,
                          const exprt &expression, cube_sett &cubes)
{
  // Calls that read arrays or pointers take a fresh solver: over arrays a
  // kept one costs more than its learnt clauses save (measured on a ring
  // of cells in an array), although a solve adds only the array
  // constraints that are new.
  if(reads_memory(expression) || enumerated_read(reads_memory, predicates, enum_predicates) ||
     reach_reads(reads_memory, reach, predicates))
  {
    qpredicate_weaken_satqe(get_message_handler(), predicates, enum_predicates, reach, expression,
                            ns, cubes);
    return;
  }

  // The first call for a location creates an empty slot, filled just below; later calls find the
  // same solver with what it has kept.
  std::unique_ptr<qpredicate_weakenert> &weakener = weakeners[location];
  if(!weakener)
    weakener = std::make_unique<qpredicate_weakenert>(get_message_handler(), ns);
  weakener->weaken(predicates, enum_predicates, reach, expression, cubes);
}

void qabstractort::image(unsigned location, const std::vector<exprt> &from,
                         const std::vector<exprt> &to, const predicate_flagst &from_predicates,
                         const predicate_flagst &to_predicates, const exprt &reach,
                         symex_target_equationt &equation, cube_sett &cubes)
{
  // Pointers take a fresh solver, as with the weakenings. Arrays keep
  // theirs: a solve adds only the array constraints that are new.
  bool fresh = false;
  // The equation is searched as well as the predicates, because an assignment may go through a
  // pointer that no predicate mentions.
  for(const auto &step : equation.SSA_steps)
    fresh = fresh || reads_pointers(step.guard_expr) || reads_pointers(step.cond_expr);
  // The reach is looked up in the from predicates, as it describes states before the instruction.
  if(fresh || enumerated_read(reads_pointers, from, from_predicates) ||
     enumerated_read(reads_pointers, to, to_predicates) || reach_reads(reads_pointers, reach, from))
  {
    qpredicate_image_satqe(get_message_handler(), from, to, from_predicates, to_predicates, reach,
                           equation, ns, cubes);
    return;
  }

  std::unique_ptr<qpredicate_imagert> &imager = imagers[location];
  if(!imager)
    imager = std::make_unique<qpredicate_imagert>(get_message_handler(), ns);
  imager->image(from, to, from_predicates, to_predicates, reach, equation, cubes);
}

void qabstractort::do_abstraction()
{
  abstract_variables(abstract_model.variables);
  pred_abstract_program();
}

void qabstractort::abstract_variables(std::vector<qabstract_modelt::variablet> &variables)
{
  const predicatest &predicates = abstract_model.predicates;
  variables.resize(predicates.size());
  for(unsigned i = 0; i < predicates.size(); i++)
  {
    std::string text = from_expr(ns, "", predicates[i]);
    // Line breaks inside a predicate's text become spaces, so each description stays on one line.
    for(char &c : text)
      if(c == '\n' || c == '\r')
        c = ' ';
    variables[i].description = text;
  }
}

void qabstractort::pred_abstract_program()
{
  goto_programt &main = concrete_main();
  qabstract_programt &program = abstract_model.goto_program;

  if(driver.options.debug)
    for(const auto &a : program.instructions)
    {
      // Gives lines such as "7 @ b0= 1, b3= 0": at location 7 predicate 0 is tracked, and
      // predicate 3 is listed but not tracked.
      std::string line = i2string(a.code.concrete_pc->location_number) + " @ ";
      bool first = true;
      for(const auto &[nr, tracked] : a.code.transition_relation.local_predicates)
      {
        if(!first)
          line += ", ";
        first = false;
        line += "b" + i2string(nr) + "= " + (tracked ? "1" : "0");
      }
      print(10, line);
    }

  const bool all = driver.options.no_opt1;
  const bool use_reach = !driver.options.no_opt4;
  unsigned abstracted = 0;

  goto_programt::const_targett c = main.instructions.begin();
  // Both iterators advance in the loop header, so an instruction skipped by "continue" cannot put
  // them out of step.
  for(targett a = program.instructions.begin();
      a != program.instructions.end() && c != main.instructions.end(); a++, c++)
  {
    const std::string text = "abstracting " + instruction_text(c);

    if(!all && !a->code.reabstract)
      continue;

    qabstract_transition_relationt &relation = a->code.transition_relation;
    // The old transitions go even if the instruction turns out to be unreachable. The reach and
    // the local predicates are read after this point, so clear must leave them alone.
    relation.clear();

    // unreachable in the last game: abstracted once it becomes reachable
    if(use_reach && relation.reach == false_exprt())
      continue;

    print(9, text);

    bool failed = false;
    switch(c->type)
    {
    case GOTO: pred_abstract_goto(a); break;
    case ASSUME: pred_abstract_assume(a); break;
    case ASSERT: pred_abstract_assert(a); break;
    case OTHER:
    case SKIP:
    case LOCATION:
    // an atomic section of the library's models changes no state in a
    // program of one thread
    case ATOMIC_BEGIN:
    case ATOMIC_END: pred_abstract_skip(a); break;
    // Needs no transition and has no successor to read predicates from; its relation stays
    // cleared.
    case END_FUNCTION: break;
    case ASSIGN: failed = pred_abstract_assign(a); break;
    // Instruction types not listed above, such as the start of a thread, end the pass with an
    // exception.
    default: failed = true;
    }

    if(failed)
      throw std::runtime_error("failed to abstract \"" + from_expr(ns, "", c->code) + "\", " +
                               instruction_text(c));

    // Reached only on success: an instruction skipped as unreachable keeps its flag, and so does
    // one whose abstraction failed.
    a->code.reabstract = false;
    abstracted++;
  }

  print(8, "locations_abstracted: " + i2string(abstracted));

  print(9, "abstracting initial state");
  // Done in every pass, even when no instruction was flagged, because the predicates tracked at
  // the first instruction may have changed.
  compute_initial_state();
}

const qabstractort::predicate_flagst &qabstractort::next_local(targett it)
{
  // The successor in program order, not a jump target. The last instruction has none, so callers
  // must not pass it.
  const targett next = std::next(it);
  assert(next != abstract_model.goto_program.instructions.end());
  return next->code.transition_relation.local_predicates;
}

void qabstractort::pred_abstract_skip(targett it)
{
  qabstract_transition_relationt &relation = it->code.transition_relation;
  relation.transition_type = qabstract_transition_relationt::NORMAL_ASSIGN;
  relation.method = qabstract_transition_relationt::EXPLICIT;
  // This call appends to the lists, so they must be empty on entry; pred_abstract_program clears
  // the relation beforehand.
  pred_abstract_transient(it, next_local(it), true_exprt(), relation.guards, relation.updates);
}

void qabstractort::pred_abstract_branches(targett it, const predicate_flagst &first_local,
                                          const predicate_flagst &second_local,
                                          transition_typet type)
{
  // the concrete guard and its negation, both simplified
  const goto_programt::const_targett c = it->code.concrete_pc;
  // Simplifying both sides exposes constant edges: an unconditional goto has guard true, and its
  // negation becomes false.
  exprt g = c->guard, not_g = gen_not(c->guard);
  simplify(g);
  simplify(not_g);

  qabstract_transition_relationt &relation = it->code.transition_relation;
  // For an assumption, second_local refers to the local predicates inside this very relation, so
  // they have to survive the clear.
  relation.clear();
  pred_abstract_expr(it, first_local, c, g, relation.guard, relation.guards, relation.updates);
  pred_abstract_expr(it, second_local, c, not_g, relation.neg_guard, relation.neg_guards,
                     relation.neg_updates);

  relation.method = qabstract_transition_relationt::EXPLICIT;
  relation.transition_type = type;
}

void qabstractort::pred_abstract_assert(targett it)
{
  // the failure state tracks no predicate
  predicate_flagst none;
  // Each predicate gets an explicit false entry instead of being left out of the map.
  for(unsigned i = 0; i < abstract_model.predicates.size(); i++)
    none[i] = false;
  pred_abstract_branches(it, next_local(it), none,
                         qabstract_transition_relationt::ASSERT_TRANSITION);
}

void qabstractort::pred_abstract_assume(targett it)
{
  // the failing condition stays where it is
  pred_abstract_branches(it, next_local(it), it->code.transition_relation.local_predicates,
                         qabstract_transition_relationt::ASSUME_TRANSITION);
}

void qabstractort::pred_abstract_goto(targett it)
{
  targett a_target = it;
  assert(a_target->targets.size() == 1);
  const targett target = a_target->targets.front();
  // The taken branch comes first: for a goto under "x < 5", guard and updates lead to the target,
  // while neg_guard and neg_updates, for "x >= 5", lead to the next instruction.
  pred_abstract_branches(it, target->code.transition_relation.local_predicates, next_local(it),
                         qabstract_transition_relationt::GOTO_TRANSITION);
}

void qabstractort::compute_initial_state()
{
  qabstract_programt &program = abstract_model.goto_program;
  // Stays true, allowing every valuation, when the program is empty or its first instruction
  // tracks nothing.
  exprt init = true_exprt();

  if(!program.instructions.empty())
  {
    const predicate_flagst &local =
      program.instructions.front().code.transition_relation.local_predicates;
    const predicatest &predicates = abstract_model.predicates;

    // Tracked predicates not yet in a cluster. Each round of the loop below removes at least its
    // lowest number, so the loop ends.
    std::set<unsigned> remaining;
    for(const auto &[nr, tracked] : local)
      if(tracked)
        remaining.insert(nr);
    const goto_programt::const_targett start = program.instructions.front().code.concrete_pc;

    while(!remaining.empty())
    {
      predicate_flagst cluster;
      for(const auto &entry : local)
        cluster[entry.first] = false;

      const unsigned s = *remaining.begin();
      remaining.erase(remaining.begin());
      cluster[s] = true;
      find_symbols_sett symbols;
      relating_symbols(predicates[s], symbols);

      // Repeated until a scan adds nothing, since symbols gained late can connect a predicate
      // passed over earlier. With 0: x > 0, 1: y == 1, 2: x == y, the first scan rejects 1 and
      // adds 2, which brings in y; the second scan then adds 1.
      for(bool grown = true; grown && !remaining.empty();)
      {
        grown = false;
        for(auto k = remaining.begin(); k != remaining.end();)
        {
          find_symbols_sett theirs;
          relating_symbols(predicates[*k], theirs);
          bool shares = false;
          for(const irep_idt &id : theirs)
            if(symbols.count(id) != 0)
              shares = true;
          if(!shares)
          {
            k++;
            continue;
          }
          cluster[*k] = true;
          symbols.insert(theirs.begin(), theirs.end());
          k = remaining.erase(k);
          grown = true;
        }
      }

      // position k holds predicate k of the cluster, its cells split as
      // the images split them (one cell for equal pointers), under what
      // the value sets show of its pointers at the start
      std::vector<exprt> ordered(predicates.size(), true_exprt());
      std::set<exprt> pointers;
      for(const auto &[k, in_cluster] : cluster)
        if(in_cluster)
        {
          ordered[k] = predicates[k];
          compared_pointers(predicates[k], pointers);
        }
      std::vector<exprt> facts;
      distinct_object_facts(concrete_model.value_set_analysis, start, pointers, facts);
      exprt cond = true_exprt();
      // Changes both ordered and cond in place, so it must come before the weakening that reads
      // them.
      split_dereferences(ordered, cond, facts);

      cube_sett cubes;
      weaken(unsigned(program.instructions.size()), ordered, cluster, true_exprt(), cond, cubes);
      // Without a cube the cluster's expression would be false, and the whole initial state with
      // it.
      assert(cubes.no_insertions() > 0);

      exprt e;
      cubes_to_expr(cubes, cluster, e);
      // Clusters share no relating symbols, so their results can simply be conjoined. Clusters of
      // 2 and 3 predicates have at most 4 + 8 valuations to enumerate, against 32 when taken
      // together.
      init = init.is_true() ? e : gen_and(init, e);
    }
  }

  abstract_model.initial_state = init;
}

void qabstractort::print_statistics(std::ostream &out)
{
  out << "[end] number_syntax_abstractions: " << number_syntax_abstractions << '\n';
  out << "[end] number_sat_abstractions: " << number_sat_abstractions
      << " (normal: " << number_sat_normal_abstractions
      << ", quant_full: " << number_sat_quant_abstractions - number_sat_quant_simple_abstractions
      << ", quant_simple: " << number_sat_quant_simple_abstractions << ")\n";
  out << "[end] number_mtbdd_abstractions: " << number_mtbdd_abstractions
      << " (normal: 0, quant: " << number_mtbdd_quant_abstractions << ")\n";
}

} // namespace velmira
