/*******************************************************************\
 The goto converter's structured control flow: conditional branches
 with short-circuit operators, if-then-else, the loops, break and
 continue, switch with its case guards, labels, gotos and blocks with
 their local variables and destructors.
\*******************************************************************/
#include <cassert>

#include <util/expr_util.h>
#include <util/std_expr.h>

#include "destructor.h"
#include "goto_convert_class.h"

namespace
{

// Targets are held across destructive_append throughout: the code takes a target in a small
// temporary program, aims jumps at it, and only later appends that program to dest. An instruction
// therefore has to keep its identity when it is moved; a copying append would leave the jumps
// aimed at the old place.
typedef goto_programt::targett targett;

// The break and continue entries of a loop, restored when the loop's
// conversion ends normally (an error ends the whole run, so nothing is
// restored then).
struct saved_loop_targetst
{
  // The live jump context of the converter, held by reference: set and restore change what break
  // and continue statements converted in between will see.
  goto_convertt::targetst &targets;
  targett break_target, continue_target;
  // A saved target means something only if its flag is true; outside a loop or switch the flag is
  // false and the target is merely carried along.
  bool break_set, continue_set;

  explicit saved_loop_targetst(goto_convertt::targetst &_targets):
      targets(_targets), break_target(_targets.break_target),
      continue_target(_targets.continue_target), break_set(_targets.break_set),
      continue_set(_targets.continue_set)
  {
  }

  // Replaces both entries at once, as a loop needs. A switch does not call this, because it
  // redirects break alone.
  void set(targett _break_target, targett _continue_target)
  {
    targets.break_target = _break_target;
    targets.break_set = true;
    targets.continue_target = _continue_target;
    targets.continue_set = true;
  }

  // Has to be called explicitly at the end of a conversion, since there is no destructor to do it.
  // Without it, a break after an inner loop would jump to the inner loop's end.
  void restore()
  {
    targets.break_target = break_target;
    targets.break_set = break_set;
    targets.continue_target = continue_target;
    targets.continue_set = continue_set;
  }
};

// the location of an expression's own "#location": an empty location
// when it has none
locationt own_location(const exprt &expr)
{
  // find yields a nil irep when the entry is absent, which must not be passed on as a location.
  const irept &location = expr.find(exprt::ID_location());
  return location.is_nil() ? locationt() : static_cast<const locationt &>(location);
}

// The index is not checked here; each caller has compared the operand count first.
const codet &operand_code(const codet &code, unsigned n)
{
  return to_code(code.operands()[n]);
}

} // namespace

// Works by recursion on the guard's operators: a negation swaps the targets, a conjunction or
// disjunction becomes one branch per operand, and anything else is a leaf with a guarded and an
// unguarded jump. Splitting the operators, instead of testing the whole guard at once, keeps the
// side effects of a later operand from running when an earlier one has decided the result.
void goto_convertt::generate_conditional_branch(const exprt &guard,
                                                goto_programt::targett target_true,
                                                goto_programt::targett target_false,
                                                const locationt &location, goto_programt &dest)
{
  if(guard.id() == "not")
  {
    assert(guard.operands().size() == 1);
    generate_conditional_branch(guard.op0(), target_false, target_true, location, dest);
    return;
  }

  if(guard.id() == "and")
  {
    std::list<exprt> operands;
    collect_operands(guard, "and", operands);

    // For a && b, the code for a leaves to target_false as soon as a is false, so the instructions
    // for b, its side effects included, are reached only when a holds.
    for(const exprt &op : operands)
      generate_conditional_branch(gen_not(op), target_false, location, dest);

    // Reached only when no operand has jumped away, so all of them hold and the jump needs no
    // guard.
    targett t = dest.add_instruction();
    t->make_goto(target_true);
    t->location = location;
    return;
  }

  if(guard.id() == "or")
  {
    std::list<exprt> operands;
    collect_operands(guard, "or", operands);

    // The mirror image of the conjunction: for a || b, a true a jumps to target_true at once and b
    // is never evaluated. Falling through every operand means that all are false.
    for(const exprt &op : operands)
      generate_conditional_branch(op, target_true, location, dest);

    targett t = dest.add_instruction();
    t->make_goto(target_false);
    t->location = guard.location();
    return;
  }

  // The side effects go into dest ahead of the jump, and cond keeps the value they yield. The
  // guard is copied because the removal rewrites its argument.
  exprt cond = guard;
  remove_sideeffects(cond, dest);

  targett t_true = dest.add_instruction();
  t_true->make_goto(target_true);
  t_true->guard = cond;
  t_true->location = guard.location();

  targett t_false = dest.add_instruction();
  t_false->make_goto(target_false);
  t_false->location = guard.location();
}

void goto_convertt::generate_conditional_branch(const exprt &guard,
                                                goto_programt::targett target_true,
                                                const locationt &location, goto_programt &dest)
{
  // The SKIP gives the false case a place to jump to before the code that follows exists. It has
  // to be appended last, so that control simply continues behind it.
  goto_programt skip;
  targett s = skip.add_instruction(SKIP);

  generate_conditional_branch(guard, target_true, s, location, dest);

  dest.destructive_append(skip);
}

// With an else branch the layout is: if(!c) goto y; then-part; goto z; y: else-part; z: SKIP.
// Without one, the false case jumps straight to z and the jump over the else-part is left out. The
// branches are converted before the condition because the conditional jump needs the first else
// instruction as its target.
void goto_convertt::convert_ifthenelse(const codet &code, goto_programt &dest)
{
  if(code.operands().size() != 2 && code.operands().size() != 3)
  {
    err_location(code);
    throw "ifthenelse takes two or three operands";
  }

  // A missing else comes in two forms, as two operands or as a nil third one.
  const bool has_else = code.operands().size() == 3 && code.op2().is_not_nil();
  const exprt &condition = code.op0();
  const locationt &location = code.location();

  goto_programt tmp_then;
  convert(operand_code(code, 1), tmp_then);

  // if(c) goto L; if(c) break; if(c) continue; become one guarded jump
  if(!has_else && tmp_then.instructions.size() == 1 && tmp_then.instructions.front().is_goto() &&
     tmp_then.instructions.front().guard.is_true())
  {
    exprt cond = condition;
    remove_sideeffects(cond, dest);
    // The goto itself is kept and only gains a guard, so a target already set, or its entry among
    // the pending gotos, still refers to the same instruction.
    tmp_then.instructions.front().guard = cond;
    dest.destructive_append(tmp_then);
    return;
  }

  goto_programt tmp_x;
  targett x = tmp_x.add_instruction();
  goto_programt tmp_z;
  targett z = tmp_z.add_instruction(SKIP);

  goto_programt tmp_else;
  targett target_false = z;
  if(has_else)
  {
    convert(operand_code(code, 2), tmp_else);
    // begin is a real instruction even for an empty else statement, because convert leaves a SKIP
    // in an empty program.
    target_false = tmp_else.instructions.begin();
  }

  goto_programt tmp_guard;
  // The condition is negated so that the true case falls through into the then-part, which is
  // appended directly behind.
  generate_conditional_branch(gen_not(condition), target_false, location, tmp_guard);

  x->make_goto(z);

  dest.destructive_append(tmp_guard);
  dest.destructive_append(tmp_then);
  if(has_else)
  {
    dest.destructive_append(tmp_x);
    dest.destructive_append(tmp_else);
  }
  dest.destructive_append(tmp_z);
}

// The layout is: v: if(!c) goto z; body; x: goto v; z: SKIP. A break goes to z and a continue to
// x.
void goto_convertt::convert_while(const codet &code, goto_programt &dest)
{
  if(code.operands().size() != 2)
  {
    err_location(code);
    throw "while takes two operands";
  }

  const exprt &condition = code.op0();
  const locationt &location = code.location();

  saved_loop_targetst saved(targets);

  goto_programt tmp_z;
  targett z = tmp_z.add_instruction(SKIP);

  goto_programt tmp_guard;
  generate_conditional_branch(gen_not(condition), z, location, tmp_guard);
  // The first instruction of the condition's code, side effects included, so that while(f()) calls
  // f again before each iteration.
  targett v = tmp_guard.instructions.begin();

  goto_programt tmp_x;
  targett x = tmp_x.add_instruction();

  // Must come before the body is converted, as break and continue read the targets at that moment.
  // The jump x still has no target of its own, but it can already be aimed at.
  saved.set(z, x);

  goto_programt tmp_body;
  convert(operand_code(code, 1), tmp_body);

  x->make_goto(v);
  x->location = location;

  dest.destructive_append(tmp_guard);
  dest.destructive_append(tmp_body);
  dest.destructive_append(tmp_x);
  dest.destructive_append(tmp_z);

  saved.restore();
}

// The layout is: body; w: side effects of c; y: if(c) goto body; z: SKIP. The body comes first, so
// it runs once before the condition is looked at.
void goto_convertt::convert_dowhile(const codet &code, goto_programt &dest)
{
  if(code.operands().size() != 2)
  {
    err_location(code);
    throw "dowhile takes two operands";
  }

  const locationt &condition_location = code.op0().find_location();

  exprt cond = code.op0();
  goto_programt tmp_w;
  remove_sideeffects(cond, tmp_w);

  saved_loop_targetst saved(targets);

  goto_programt tmp_y;
  targett y = tmp_y.add_instruction();
  goto_programt tmp_z;
  targett z = tmp_z.add_instruction(SKIP);

  // A continue still has to evaluate the condition, so it goes to the condition's side effects, or
  // to the test itself when there are none.
  saved.set(z, tmp_w.instructions.empty() ? y : tmp_w.instructions.begin());

  goto_programt tmp_body;
  convert(operand_code(code, 1), tmp_body);

  y->make_goto(tmp_body.instructions.begin());
  y->guard = cond;
  y->location = condition_location;

  dest.destructive_append(tmp_body);
  dest.destructive_append(tmp_w);
  dest.destructive_append(tmp_y);
  dest.destructive_append(tmp_z);

  saved.restore();
}

// The layout is: A; w: side effects of c; v: if(!c) goto z; body; y: increment; u: goto w; z:
// SKIP. The initialisation stays outside the cycle, and when w is empty the loop returns to v.
void goto_convertt::convert_for(const codet &code, goto_programt &dest)
{
  if(code.operands().size() != 4)
  {
    err_location(code);
    throw "for takes four operands";
  }

  // a declaration in the initialisation is local to the loop
  if(code.op0().is_not_nil())
  {
    codet block("block");
    block.copy_to_operands(code.op0());
    convert(block, dest);
  }

  // for(A; ; I) S has no condition: the loop runs until it is left
  exprt cond = code.op1();
  // With a true condition the exit jump gets a negated, never satisfied guard, which lets the rest
  // of the conversion treat both kinds of loop alike.
  if(cond.is_nil())
    cond = true_exprt();

  goto_programt tmp_w;
  remove_sideeffects(cond, tmp_w);

  saved_loop_targetst saved(targets);

  goto_programt tmp_v;
  targett v = tmp_v.add_instruction();
  goto_programt tmp_z;
  targett z = tmp_z.add_instruction(SKIP);

  goto_programt tmp_y;
  if(code.op2().is_not_nil())
    convert(operand_code(code, 2), tmp_y);
  else
    tmp_y.add_instruction(SKIP);
  // A continue runs the increment before the next test, hence this target and not the jump back.
  // The SKIP above ensures that there is an instruction to aim at.
  targett y = tmp_y.instructions.begin();

  saved.set(z, y);

  exprt negated = cond;
  negated.make_not();
  v->make_goto(z);
  v->guard = negated;
  v->location = own_location(cond);

  goto_programt tmp_body;
  convert(operand_code(code, 3), tmp_body);

  goto_programt tmp_u;
  targett u = tmp_u.add_instruction();
  // Going back to v when w is not empty would test the value left by the first evaluation of the
  // side effects.
  u->make_goto(tmp_w.instructions.empty() ? v : tmp_w.instructions.begin());
  u->location = code.location();

  dest.destructive_append(tmp_w);
  dest.destructive_append(tmp_v);
  dest.destructive_append(tmp_body);
  dest.destructive_append(tmp_y);
  dest.destructive_append(tmp_u);
  dest.destructive_append(tmp_z);

  saved.restore();
}

// Serves loops and switches alike, since both store their end in break_target; the innermost one
// being converted wins.
void goto_convertt::convert_break(const code_breakt &code, goto_programt &dest)
{
  if(!targets.break_set)
  {
    err_location(code);
    throw "break without target";
  }

  targett t = dest.add_instruction();
  t->make_goto(targets.break_target);
  t->location = code.location();
}

void goto_convertt::convert_continue(const code_continuet &code, goto_programt &dest)
{
  if(!targets.continue_set)
  {
    err_location(code);
    throw "continue without target";
  }

  targett t = dest.add_instruction();
  t->make_goto(targets.continue_target);
  t->location = code.location();
}

// Builds one equation per value and joins them with "or": the values 1 and 2 give value = 1 or
// value = 2, while a single value gives the bare equation. An empty list is not allowed.
void goto_convertt::case_guard(const exprt &value, const exprt::operandst &case_values, exprt &dest)
{
  dest = exprt("or", bool_typet());
  for(const exprt &c : case_values)
    dest.copy_to_operands(gen_binary("=", bool_typet(), value, c));

  assert(dest.operands().size() != 0);

  if(dest.operands().size() == 1)
  {
    // The operand is swapped out into tmp first because it lives inside dest; assigning it
    // directly would overwrite the expression that holds it.
    exprt tmp;
    tmp.swap(dest.op0());
    dest.swap(tmp);
  }
}

// Emits the value's side effects, one guarded jump per case target, an unguarded jump to the
// default, the body and a final SKIP. For case 1: case 2: A; break; default: B; this is: if(v = 1
// or v = 2) goto A; goto B; A; goto z; B; z: SKIP. Fall-through between cases needs no code,
// because the body stays in one piece.
void goto_convertt::convert_switch(const codet &code, goto_programt &dest)
{
  if(code.operands().size() < 2)
  {
    err_location(code);
    throw "switch takes at least two operands";
  }

  // The side effects are taken out once, in front of all the jumps; value is then repeated in each
  // case guard without running them again.
  exprt value = code.op0();
  goto_programt tmp_value;
  remove_sideeffects(value, tmp_value);

  // the continue entries are saved as well: a continue in the body
  // belongs to an enclosing loop, which they describe
  saved_loop_targetst saved(targets);
  const targett old_default_target = targets.default_target;
  const bool old_default_set = targets.default_set;
  targetst::casest old_cases = targets.cases;

  goto_programt tmp_z;
  targett z = tmp_z.add_instruction(SKIP);

  targets.break_target = z;
  targets.break_set = true;
  // Without a default label in the body this stays in place, and a value that matches no case
  // leaves the switch.
  targets.default_target = z;
  targets.default_set = true;
  // The body's labels fill this map while they are converted. Entries of an enclosing switch must
  // not be among them, or this switch would jump into the outer body.
  targets.cases.clear();

  goto_programt tmp_body;
  for(std::size_t n = 1; n < code.operands().size(); n++)
  {
    goto_programt tmp;
    convert(operand_code(code, n), tmp);
    tmp_body.destructive_append(tmp);
  }

  goto_programt tmp_cases;
  // The body has to be converted by now, as that is what collects the cases and the default
  // target, though the jumps are placed ahead of it in dest.
  for(const auto &entry : targets.cases)
  {
    const exprt::operandst &case_ops = entry.second;
    assert(!case_ops.empty());

    exprt guard;
    case_guard(value, case_ops, guard);

    targett t = tmp_cases.add_instruction();
    t->make_goto(entry.first);
    t->guard = guard;
    t->location = case_ops.front().find_location();
  }

  {
    // Has to follow all the case jumps: it carries no guard, so a case jump behind it would never
    // be reached.
    targett d = tmp_cases.add_instruction();
    d->make_goto(targets.default_target);
    d->location = targets.default_target->location;
  }

  dest.destructive_append(tmp_value);
  dest.destructive_append(tmp_cases);
  dest.destructive_append(tmp_body);
  dest.destructive_append(tmp_z);

  saved.restore();
  targets.default_target = old_default_target;
  targets.default_set = old_default_set;
  targets.cases.swap(old_cases);
}

// Converts the labelled statement first and then registers its first instruction under the label
// name, the case values or the default mark. By that time a switch nested in the statement has
// restored the context, so the entries go to the switch that the label belongs to.
void goto_convertt::convert_label(const code_labelt &code, goto_programt &dest)
{
  if(code.operands().size() != 1)
  {
    err_location(code);
    throw "label statement expected to have one operand";
  }

  const irep_idt &label = code.get_label();
  static const std::string thread_prefix = "ZANDRIC_ASYNC_";

  goto_programt tmp;
  if(label.as_string().compare(0, thread_prefix.size(), thread_prefix) != 0)
    convert(code.code(), tmp);
  else
  {
    // the labelled statement runs in a new thread
    codet start_thread("start_thread");
    start_thread.copy_to_operands(code.code());
    start_thread.location() = code.location();
    convert(start_thread, tmp);
  }

  targett target;
  const std::string error_label = options.get_option("error-label");
  if(!error_label.empty() && error_label == label.as_string())
  {
    // The failing assertion is placed in front of the statement and becomes the label's target, so
    // that jumps to the label meet it as well as control falling into it.
    target = dest.add_instruction();
    locationt location = code.location();
    location.set_property("error label");
    location.set_comment("error label");
    location.set("user-provided", true);
    target->make_assertion(false_exprt());
    target->location = location;
    dest.destructive_append(tmp);
  }
  else
  {
    target = tmp.instructions.begin();
    dest.destructive_append(tmp);
  }

  if(!label.empty())
  {
    // insert leaves an existing entry alone, so the first instruction registered under a name
    // remains its target.
    targets.label_map.insert(std::make_pair(label, target));
    target->labels.push_back(label);
  }

  const exprt &case_values = static_cast<const exprt &>(code.find("case"));
  if(!case_values.operands().empty())
  {
    // Directly nested labels share their first instruction and so add to one entry. The inner
    // label is converted first: case 1: case 2: S yields the values 2, 1.
    exprt::operandst &entry = targets.cases[target];
    entry.insert(entry.end(), case_values.operands().begin(), case_values.operands().end());
  }

  if(code.get_bool("default"))
  {
    targets.default_target = target;
    targets.default_set = true;
  }
}

// The label may come later in the function, so the jump gets no target yet. It keeps the statement
// in its code and waits in pending_gotos until finish_gotos fills it in.
void goto_convertt::convert_goto(const codet &code, goto_programt &dest)
{
  targett t = dest.add_instruction();
  t->make_goto();
  t->code = code;
  t->location = code.location();
  targets.pending_gotos.insert(t);
}

void goto_convertt::convert_non_deterministic_goto(const codet &code, goto_programt &dest)
{
  convert_goto(code, dest);
}

// Tracks two things side by side: locals, an ordered list that decides which destructors run and
// in what order, and in_scope, the names attached to each statement's instructions. A declared
// name enters both before its own statement is converted, so the declaration's instructions
// already list it.
void goto_convertt::convert_block(const codet &code, goto_programt &dest)
{
  // the names in scope, in the order of declaration (for the destructors),
  // and as the set that every statement's instructions get, built up one
  // insertion per name so that the statements share its nodes
  std::list<irep_idt> locals;
  goto_programt::local_variablest in_scope;

  for(const exprt &op : code.operands())
  {
    const codet &statement = to_code(op);

    // A declaration whose operands are malformed is left to the
    // declaration's conversion, which reports it.
    if(statement.get_statement() == "decl" && !statement.operands().empty() &&
       statement.op0().id() == "symbol")
    {
      const symbolt &symbol = lookup(statement.op0().get("identifier"));
      // Variables of static lifetime outlive the block, and function declarations are no
      // variables, so neither is listed or destroyed here.
      if(!symbol.static_lifetime && symbol.type.id() != "code")
      {
        locals.push_back(symbol.name);
        in_scope.insert(symbol.name);
      }
    }

    goto_programt tmp;
    convert(statement, tmp);

    // The temporaries hold values of the statement's expressions and live
    // to its end; only those with a destructor stay to the block's end,
    // where it runs. Listing every temporary up to the block's end would
    // make the lists of a block of n calls hold n^2 names.
    goto_programt::local_variablest statement_names = in_scope;
    for(const irep_idt &name : tmp_symbols)
    {
      const symbolt *symbol;
      // ns.lookup returns true when the name is not found. Such a name is kept too, and the loop
      // over the destructors then throws for it.
      if(ns.lookup(name, symbol) || get_destructor(ns, symbol->type).is_not_nil())
      {
        locals.push_back(name);
        in_scope.insert(name);
      }
      statement_names.insert(name);
    }
    // The list is emptied after each statement, so that the next one does not take over
    // temporaries it did not create.
    tmp_symbols.clear();

    add_local_variables(tmp, statement_names);

    dest.destructive_append(tmp);
  }

  // the destructors, in the reverse order of declaration
  while(!locals.empty())
  {
    const irep_idt name = locals.back();

    const symbolt *symbol;
    if(ns.lookup(name, symbol))
      throw "identifier " + name.as_string() + " not found";

    codet destructor = get_destructor(ns, symbol->type);
    if(destructor.is_not_nil())
    {
      // The destructor is called with the address of the object as an added argument.
      exprt address("address_of", pointer_typet(symbol->type));
      address.copy_to_operands(symbol_expr(*symbol));
      to_code_function_call(destructor).arguments().push_back(address);

      goto_programt tmp;
      convert(destructor, tmp);
      goto_programt::local_variablest alive;
      // The object being destroyed is still in locals, so it counts as alive during its own
      // destructor, while those destroyed before it are gone. With a, b declared in this order,
      // the destructor of b sees a and b, that of a only a.
      alive.insert(locals.begin(), locals.end());
      add_local_variables(tmp, alive);
      dest.destructive_append(tmp);
    }

    locals.pop_back();
  }
}
