/*******************************************************************\
 Dereferencing of goto programs and its pointer-check assertions.
\*******************************************************************/
#include "goto_program_dereference.h"

#include <cassert>

#include <ansi-c/c_types.h>
#include <util/base_type.h>
#include <util/expr_util.h>
#include <util/simplify_expr.h>
#include <util/std_code.h>
#include <util/std_expr.h>

// Rewrites each instruction's pointer dereferences into case splits over the objects the pointer
// may denote, and puts an assertion in front for each way they can fail. One walk goes through an
// expression depth first, carrying as a guard the conditions under which the current part is
// evaluated. At a dereference it hands pointer and guard to the dereferencer, which calls back
// here for candidate objects, their validity and the reporting of failures. The callbacks depend
// on the current instruction, its live locals and the check location, so these must be set before
// an expression is walked. Addresses taken in the whole program must be collected before the first
// instruction is rewritten.
bool goto_program_dereferencet::is_valid_object(const irep_idt &identifier)
{
  const symbolt *symbol;
  if(namespace_view.lookup(identifier, symbol))
    throw "identifier " + identifier.as_string() + " not found";

  if(symbol->type.id() == "code" || symbol->static_lifetime)
    return true;

  // Any other symbol is a local, valid only while the current instruction lists it as live. Before
  // a current instruction is set, no local counts as valid.
  return live_locals != nullptr && live_locals->count(identifier) != 0;
}

// Gives the symbol that the pointer's type names as its failed symbol. True only when expr is a
// plain symbol, not itself an invalid object, and that name is in the symbol table; otherwise the
// caller must not rely on symbol.
bool goto_program_dereferencet::has_failed_symbol(const exprt &expr, const symbolt *&symbol)
{
  if(expr.id() != "symbol" || expr.get_bool("#invalid_object"))
    return false;

  const symbolt &pointer = namespace_view.lookup(expr.get("identifier"));
  const irep_idt &failed_symbol = pointer.type.get("#failed_symbol");
  if(failed_symbol.empty())
    return false;

  // A lookup returns true when it fails, hence the negation.
  return !namespace_view.lookup(failed_symbol, symbol);
}

namespace
{
// an object at an offset that is not known
exprt anywhere_in(const exprt &object)
{
  object_descriptor_exprt descriptor;
  descriptor.object() = object;
  descriptor.offset() = exprt("unknown");
  descriptor.type() = object.type();
  return descriptor;
}

// an array stands for its elements, as in the value sets: a[0][0]
exprt first_element(const exprt &object, const namespacet &ns)
{
  const typet &type = ns.follow(object.type());
  if(type.id() != "array")
    return object;
  // Recurses once per array dimension: for int a[2][3] the first call builds a[0], still an array,
  // and the second a[0][0], whose type ends the recursion.
  return first_element(index_exprt(object, gen_zero(index_type()), type.subtype()), ns);
}
} // namespace

// Starts from the value sets at the current instruction and widens the list only if it holds an
// unknown or invalid entry. A pointer whose objects are all known keeps exactly that list.
void goto_program_dereferencet::get_value_set(const exprt &expr, std::list<exprt> &dest)
{
  value_set_source.get_values(current_instruction, expr, dest);

  bool anywhere = false;
  for(const exprt &object : dest)
    anywhere = anywhere || object.id() == "unknown" || object.id() == "invalid";
  if(!anywhere || expr.type().id() != "pointer")
    return;

  // A pointer that the value sets cannot follow may point into the heap
  // or into any live object whose address the program takes (and that
  // its type can reach): the case split covers them all, the heap
  // innermost, so a write through it reaches whatever it points to and a
  // read reads it. The unknown object stays for its pointer check.
  const typet &type = expr.type().subtype();
  // A pointer to code gets no heap or variable candidates, as neither can hold a function.
  if(namespace_view.follow(type).id() == "code")
    return;
  exprt heap("dynamic_object", type);
  heap.copy_to_operands(exprt("unknown"), true_exprt());
  dest.push_front(anywhere_in(heap));

  for(const auto &[identifier, object] : address_taken)
  {
    // A local whose address is taken elsewhere but which is not live here is left out, so the case
    // split never names a variable outside its lifetime.
    if(!is_valid_object(identifier) || !dereferencer.can_reach(object.type(), type))
      continue;
    // Objects are compared by their root symbol, whatever the offset. With x at offset 0 and an
    // unknown entry in dest, and x and y address-taken, only y is added.
    const exprt candidate = anywhere_in(first_element(object, namespace_view));
    bool named = false;
    for(const exprt &o : dest)
      named = named ||
        (o.id() == "object_descriptor" &&
         dereferencet::get_symbol(o.op0()) == dereferencet::get_symbol(candidate.op0()));
    if(!named)
      dest.push_back(candidate);
  }
}

// The guard describes when the failure happens, so the assertion is its negation: conjuncts c and
// p == NULL give !(c && p == NULL). It is collected in check_code and reaches the program only
// when the instruction is finished.
void goto_program_dereferencet::dereference_failure(const std::string &property,
                                                    const std::string &msg, const guardt &guard)
{
  exprt assertion = guard.as_expr(guard.conjuncts.begin());

  // The key is the guard alone, before negation and simplification. If two properties fail under
  // the same guard at one instruction, only the first reported gets an assertion.
  if(!asserted_guards.insert(assertion).second)
    return;

  assertion.make_not();
  if(check_options.get_bool_option("simplify"))
  {
    base_type(assertion, namespace_view);
    simplify(assertion);
  }

  // a check that cannot fail
  if(assertion.is_true())
    return;

  goto_programt::targett t = check_code.add_instruction(ASSERT);
  t->guard.swap(assertion);
  t->location = check_location;
  t->location.set_property(property);
  t->location.set_comment("dereference failure: " + msg);
}

// Replaces the dereferences in expr in place, innermost first. The guard is used as a stack: a
// branch may push conjuncts while it works, but must leave the guard as it found it.
void goto_program_dereferencet::dereference_rec(exprt &expr, guardt &guard,
                                                dereferencet::modet mode)
{
  if(!dereferencer.has_dereference(expr))
    return;

  const irep_idt &id = expr.id();

  exprt in_bytes;
  if((id == "member" || id == "index") && dereferencer.member_in_bytes(expr, in_bytes))
  {
    expr.swap(in_bytes);
    // The replacement still holds a dereference to resolve, so it is walked from the top as a new
    // expression.
    dereference_rec(expr, guard, mode);
    return;
  }

  if(id == "and" || id == "or")
  {
    if(!expr.is_boolean())
      throw id.as_string() + " must be Boolean, but got " + expr.pretty();

    // later operands count only where the earlier ones did not decide
    const std::size_t old_size = guard.conjuncts.size();

    // In p != NULL && *p == 1 the second operand is walked with p != NULL in the guard, so its
    // checks cannot fail for a null p. For "or" the negation is pushed instead, as the next
    // operand is evaluated only if this one was false.
    for(exprt &op : expr.operands())
    {
      if(!op.is_boolean())
        throw id.as_string() + " takes Boolean operands only, but got " + op.pretty();

      // The operand is rewritten before it joins the guard, so guard conjuncts hold no dereference
      // themselves.
      if(dereferencer.has_dereference(op))
        dereference_rec(op, guard, dereferencet::READ);

      if(id == "or")
      {
        exprt tmp(op);
        tmp.make_not();
        guard.move(tmp);
      }
      else
        guard.add(op);
    }

    // Cutting back to the old size drops what was pushed here, however many conjuncts that was.
    guard.conjuncts.resize(old_size);
    return;
  }

  if(id == "if")
  {
    if(expr.operands().size() != 3)
      throw "if takes three arguments";

    if(!expr.op0().is_boolean())
      throw "first argument of if must be boolean, but got " + expr.op0().to_string();

    dereference_rec(expr.op0(), guard, dereferencet::READ);

    const bool o1 = dereferencer.has_dereference(expr.op1());
    const bool o2 = dereferencer.has_dereference(expr.op2());

    // Each branch is walked under its own condition, so the checks for c ? *p : *q blame p only
    // where c holds and q only where it does not. The mode is passed on, since the chosen branch
    // is what gets read or written.
    if(o1)
    {
      const std::size_t old_size = guard.conjuncts.size();
      guard.add(expr.op0());
      dereference_rec(expr.op1(), guard, mode);
      guard.conjuncts.resize(old_size);
    }

    if(o2)
    {
      const std::size_t old_size = guard.conjuncts.size();
      exprt tmp(expr.op0());
      tmp.make_not();
      guard.move(tmp);
      dereference_rec(expr.op2(), guard, mode);
      guard.conjuncts.resize(old_size);
    }

    return;
  }

  // the address of a dereference is the pointer itself
  if(id == "address_of" || id == "reference_to")
  {
    assert(expr.operands().size() == 1);
    // the address of a member in bytes is the pointer to it
    if((expr.op0().id() == "member" || expr.op0().id() == "index") &&
       dereferencer.member_in_bytes(expr.op0(), in_bytes))
      expr.op0().swap(in_bytes);
    // &*p reads no memory, so it turns into p without any check. In &**q one dereference is left:
    // expr becomes *q, which the code below resolves as usual.
    if(expr.op0().id() == "dereference" || expr.op0().id() == "implicit_dereference")
    {
      assert(expr.op0().operands().size() == 1);
      exprt pointer = expr.op0().op0();
      if(pointer.type() != expr.type())
        pointer.make_typecast(expr.type());
      expr.swap(pointer);
    }
  }

  // Operands go first, so that in **p the inner *p is already a case split when the outer
  // dereference looks up its objects.
  if(expr.has_operands())
    for(exprt &op : expr.operands())
      dereference_rec(op, guard, mode);

  // Asks expr.id() again rather than using id, because the address case above may have put another
  // node in expr.
  if(expr.id() == "dereference" || expr.id() == "implicit_dereference")
  {
    if(expr.operands().size() != 1)
      throw "dereference expects one operand";

    // Set only after the operands are done, since nested dereferences overwrite it and the failure
    // callback copies it into each assertion.
    check_location = expr.find_location();

    exprt pointer;
    pointer.swap(expr.op0());
    dereferencer.dereference(pointer, guard, mode);
    expr.swap(pointer);
  }
  else if(expr.id() == "index")
  {
    if(expr.operands().size() != 2)
      throw "index expects two operands";

    // an ordinary array access
    if(expr.op0().type().id() != "pointer")
      return;

    check_location = expr.find_location();

    // p[i] on a pointer is handled as *(p + i): the two operands move into a sum of the pointer's
    // type, which is then dereferenced.
    exprt sum("+", expr.op0().type());
    sum.operands().swap(expr.operands());
    dereferencer.dereference(sum, guard, mode);
    expr.swap(sum);
  }
}

void goto_program_dereferencet::dereference_expr(exprt &expr, bool checks_only,
                                                 dereferencet::modet mode)
{
  guardt guard;

  // The copy takes the rewriting and is thrown away, while the assertions still gather in
  // check_code through the callback.
  if(checks_only)
  {
    exprt tmp(expr);
    dereference_rec(tmp, guard, mode);
  }
  else
    dereference_rec(expr, guard, mode);
}

void goto_program_dereferencet::collect_address_taken(const exprt &expr)
{
  // every node of the expression, with the walk's own stack
  class collectt: public const_expr_visitort
  {
  public:
    collectt(const namespacet &_ns, std::map<irep_idt, exprt> &_found): ns(_ns), found(_found) { }

    void operator()(const exprt &e) override
    {
      if(e.id() != "address_of" || e.operands().size() != 1)
        return;

      // The address of a part counts for the whole variable: &s.m records s. Addresses that do not
      // lead back to a named variable are skipped, as are functions and invalid objects.
      const exprt &root = dereferencet::get_symbol(e.op0());
      if(root.id() != "symbol" || root.get_bool("#invalid_object"))
        return;

      const symbolt *symbol;
      if(!ns.lookup(root.get("identifier"), symbol) && symbol->type.id() != "code")
        found.emplace(symbol->name, symbol_expr(*symbol));
    }

  private:
    const namespacet &ns;
    std::map<irep_idt, exprt> &found;
  } collect(namespace_view, address_taken);

  expr.visit(collect);
}

void goto_program_dereferencet::collect_address_taken(const goto_programt &goto_program)
{
  for(const goto_programt::instructiont &i : goto_program.instructions)
  {
    collect_address_taken(i.guard);
    collect_address_taken(i.code);
  }
}

void goto_program_dereferencet::dereference_instruction(goto_programt::targett target,
                                                        bool checks_only)
{
  // Must come first: the value sets and the validity of locals are both asked for at this
  // instruction.
  set_current(target);
  goto_programt::instructiont &i = *target;

  dereference_expr(i.guard, checks_only, dereferencet::READ);

  if(i.is_assign())
  {
    if(i.code.operands().size() != 2)
      throw "assignment expects two operands";
    dereference_expr(i.code.op0(), checks_only, dereferencet::WRITE);
    dereference_expr(i.code.op1(), checks_only, dereferencet::READ);
  }
  else if(i.is_function_call())
  {
    code_function_callt &call = to_code_function_call(i.code);
    // A call that ignores its result has a nil left-hand side, which has nothing to dereference.
    if(call.lhs().is_not_nil())
      dereference_expr(call.lhs(), checks_only, dereferencet::WRITE);
    dereference_expr(call.function(), checks_only, dereferencet::READ);
    dereference_expr(call.op2(), checks_only, dereferencet::READ);
  }
  else if(i.is_other())
  {
    const irep_idt &statement = i.code.get_statement();

    if(statement == "decl")
    {
      if(i.code.operands().size() != 1)
        throw "decl expects one operand";
    }
    else if(statement == "expression")
    {
      if(i.code.operands().size() != 1)
        throw "expression expects one operand";
      dereference_expr(i.code.op0(), checks_only, dereferencet::READ);
    }
    else if(statement == "printf")
    {
      if(i.code.has_operands())
        for(exprt &op : i.code.operands())
          dereference_expr(op, checks_only, dereferencet::READ);
    }
    else if(statement == "free")
    {
      if(i.code.operands().size() != 1)
        throw "free expects one operand";

      // the checks of freeing; the statement itself stays
      exprt pointer = i.code.op0();
      // Works on a copy of the pointer, since only the failures reported in FREE mode matter and
      // the resulting expression is discarded.
      check_location = pointer.find_location();
      dereferencer.dereference(pointer, guardt(), dereferencet::FREE);
    }
  }
}

void goto_program_dereferencet::dereference_instructions(goto_programt &goto_program,
                                                         bool checks_only)
{
  for(goto_programt::targett it = goto_program.instructions.begin();
      it != goto_program.instructions.end();)
  {
    // Both are per instruction: the same guard at a later instruction needs its own assertion, as
    // the pointer may have changed in between.
    check_code.clear();
    asserted_guards.clear();

    dereference_instruction(it, checks_only);

    for(goto_programt::instructiont &assertion : check_code.instructions)
      assertion.local_variables = it->local_variables;

    // the assertions take over the instruction's place, labels and
    // incoming jumps; the instruction follows them
    goto_programt::targett next = std::next(it);
    // The successor was taken before the insertion, so the walk goes on behind the original
    // instruction and never processes the new assertions.
    goto_program.insert_swap(it, check_code);
    it = next;
  }
}

void goto_program_dereferencet::dereference_program(goto_programt &goto_program, bool checks_only)
{
  address_taken.clear();
  collect_address_taken(goto_program);
  dereference_instructions(goto_program, checks_only);
}

void goto_program_dereferencet::dereference_program(goto_functionst &goto_functions,
                                                    bool checks_only)
{
  address_taken.clear();
  // All bodies are scanned before any is rewritten, because a pointer in one function may hold the
  // address of a variable taken in another.
  for(const auto &f : goto_functions.function_map)
    collect_address_taken(f.second.body);
  for(auto &f : goto_functions.function_map)
    dereference_instructions(f.second.body, checks_only);
}

void goto_program_dereferencet::pointer_checks(goto_programt &goto_program)
{
  dereference_program(goto_program, true);
}

void goto_program_dereferencet::pointer_checks(goto_functionst &goto_functions)
{
  dereference_program(goto_functions, true);
}

// Collects no taken addresses itself, so without an earlier dereference_program on this object an
// unknown pointer is widened by the heap only. Assertions that arise stay in check_code and enter
// no program.
void goto_program_dereferencet::dereference_expression(goto_programt::const_targett target,
                                                       exprt &expr)
{
  set_current(target);
  dereference_expr(expr, false, dereferencet::READ);
}

void remove_pointers(goto_programt &goto_program, contextt &context, const optionst &options,
                     value_setst &value_sets)
{
  namespacet ns(context);
  goto_program_dereferencet dereference(ns, context, options, value_sets);
  dereference.dereference_program(goto_program);
}

void remove_pointers(goto_functionst &goto_functions, contextt &context, const optionst &options,
                     value_setst &value_sets)
{
  // The namespace reads the same table that receives the new invalid objects. The dereferencer
  // keeps references to its arguments, so they must outlive it.
  namespacet ns(context);
  goto_program_dereferencet dereference(ns, context, options, value_sets);
  dereference.dereference_program(goto_functions);
}

void pointer_checks(goto_programt &goto_program, const namespacet &ns, const optionst &options,
                    value_setst &value_sets)
{
  contextt new_context;
  goto_program_dereferencet dereference(ns, new_context, options, value_sets);
  dereference.pointer_checks(goto_program);
}

void pointer_checks(goto_functionst &goto_functions, const namespacet &ns, const optionst &options,
                    value_setst &value_sets)
{
  contextt new_context;
  goto_program_dereferencet dereference(ns, new_context, options, value_sets);
  dereference.pointer_checks(goto_functions);
}

void dereference(goto_programt::const_targett target, exprt &expr, const namespacet &ns,
                 value_setst &value_sets)
{
  // Default options, declared before the dereferencer because it holds a reference to them.
  optionst options;
  contextt new_context;
  goto_program_dereferencet dereference(ns, new_context, options, value_sets);
  dereference.dereference_expression(target, expr);
}
