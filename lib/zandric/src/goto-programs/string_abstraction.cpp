/*
 * Turns questions about C strings into reads and writes of ordinary record variables. The walk
 * passes each instruction to abstract, which hands assignments and calls to their own methods;
 * these use build to find the record behind a concrete pointer, and build creates the needed
 * symbols on demand. Two stores collect results along the way: abstract_locals holds the symbols
 * met in the current body and is emptied between bodies, while init_program gathers initial
 * assignments over the whole run. Both are inserted into the program only after the walk that
 * filled them.
 */
#include "string_abstraction.h"

#include <cassert>
#include <iterator>

#include <ansi-c/c_types.h>
#include <util/arith_tools.h>
#include <util/expr_util.h>
#include <util/std_code.h>
#include <util/std_expr.h>

#include "pointer_arithmetic.h"
#include "string_instrumentation.h"

namespace
{

const char constant_prefix[] = "string_abstraction::";
const char constant_base[] = "string_constant_str_";

// moves the instructions of tmp right after target
void insert_after(goto_programt &dest, goto_programt::targett target, goto_programt &tmp)
{
  // Splicing relinks list nodes, so existing iterators stay valid. A jump to target still runs
  // target first and then the new instructions, so no jump needs redirecting.
  dest.instructions.splice(std::next(target), tmp.instructions);
}

} // namespace

void string_abstraction(contextt &context, message_handlert &message_handler, goto_programt &dest)
{
  string_abstractiont(context, message_handler)(dest);
}

void string_abstraction(contextt &context, message_handlert &message_handler,
                        goto_functions_templatet<goto_programt> &dest)
{
  string_abstractiont(context, message_handler)(dest);
}

string_abstractiont::string_abstractiont(contextt &_context, message_handlert &_message_handler):
    message_streamt(_message_handler), context(_context), ns(_context)
{
  // The order is_zero, length, size must agree with whatt, with the name table in member and with
  // the operands in string_record, because the code matches fields by position.
  struct_typet record;
  static const char *const names[] = {"is_zero", "length", "size"};
  for(unsigned i = 0; i < 3; i++)
  {
    struct_typet::componentt component(names[i], build_type(whatt(i)));
    component.set_pretty_name(names[i]);
    record.components().push_back(component);
  }
  string_record_type.swap(record);
}

typet string_abstractiont::build_type(whatt what)
{
  switch(what)
  {
  case IS_ZERO: return typet("bool");
  case LENGTH:
  case SIZE: return uint_type();
  }
  assert(false);
  return typet();
}

// Nil passes through so that a caller can ask for a field of an unresolved buffer and test the
// result afterwards, as abstract_char_assign does.
exprt string_abstractiont::member(const exprt &src, whatt what)
{
  if(src.is_nil())
    return src;

  static const char *const names[] = {"is_zero", "length", "size"};
  assert(what >= IS_ZERO && what <= SIZE);
  exprt result("member", build_type(what));
  result.copy_to_operands(src);
  result.set("component_name", names[what]);
  return result;
}

bool string_abstractiont::is_char_type(const typet &type) const
{
  return is_char_bitvector(ns.follow(type));
}

typet string_abstractiont::abstract_pointer_type() const
{
  return pointer_typet(string_record_type);
}

exprt string_abstractiont::build_unknown(bool write) const
{
  const typet type = abstract_pointer_type();
  if(write)
    return exprt("NULL-object", type);
  exprt null("constant", type);
  null.set("value", "NULL");
  return null;
}

exprt string_abstractiont::build_unknown(whatt what, bool write) const
{
  const typet type = build_type(what);
  if(write)
    return exprt("NULL-object", type);
  // Through an unresolved pointer nothing is known to be a string, so is_zero reads as false,
  // while length and size read as a nondeterministic value.
  if(what == IS_ZERO)
    return false_exprt();
  side_effect_exprt nondet("nondet");
  nondet.type() = type;
  return nondet;
}

exprt string_abstractiont::string_record(bool is_zero, const exprt &length, const exprt &size) const
{
  exprt record("struct", string_record_type);
  exprt zero = is_zero ? exprt(true_exprt()) : exprt(false_exprt());
  record.copy_to_operands(zero, length, size);
  return record;
}

// A new buffer counts as unterminated, with its length equal to its size: char b[10] gives {false,
// 10, 10}. Starting the length at the size lets the first zero written inside the buffer lower it.
exprt string_abstractiont::buffer_record(const typet &array_type) const
{
  exprt size = static_cast<const exprt &>(array_type.find("size"));
  if(size.is_not_nil() && ns.follow(size.type()) != uint_type())
    size.make_typecast(uint_type());
  return string_record(false, size, size);
}

// The value counts only when the symbol is created; later calls with the same name return the
// existing symbol whatever they pass. The lifetime copied from the concrete symbol decides where
// that value is assigned: in init_program for static symbols, beside the declaration for local
// ones.
const symbolt &string_abstractiont::abstract_symbol(const symbolt &concrete,
                                                    const std::string &suffix, const typet &type,
                                                    const exprt &value)
{
  const irep_idt name = concrete.name.as_string() + suffix;

  if(context.symbols.find(name) == context.symbols.end())
  {
    symbolt symbol;
    symbol.name = name;
    symbol.base_name = concrete.base_name.as_string() + suffix;
    symbol.pretty_name = concrete.pretty_name.as_string() + suffix;
    symbol.module = concrete.module;
    symbol.mode = concrete.mode;
    symbol.type = type;
    symbol.value = value;
    symbol.static_lifetime = concrete.static_lifetime;
    symbol.is_statevar = true;
    symbol.lvalue = true;

    if(symbol.static_lifetime && value.is_not_nil())
      init_program.add_instruction(ASSIGN)->code = code_assignt(symbol_expr(symbol), value);

    context.move(symbol);
  }

  const symbolt &result = ns.lookup(name);
  // Recorded on every call and not just at creation, because abstract_locals is cleared for each
  // body and the symbol of a parameter may already have been created while a caller's body was
  // processed.
  if(!result.static_lifetime)
    abstract_locals[concrete.name].insert(name);
  return result;
}

// The walk goes from the last access towards the variable and puts each component in front, so
// s.a.b with the suffix #str yields #a#b#str. The suffix may have changed even when null is
// returned, so it is meaningful only with a symbol.
const symbolt *string_abstractiont::member_path(const exprt &expr, std::string &suffix) const
{
  const exprt *e = &expr;
  while(e->id() == "member")
  {
    assert(e->operands().size() == 1);
    suffix = "#" + e->get_string("component_name") + suffix;
    e = &e->op0();
  }

  if(e->id() != "symbol")
    return nullptr;

  return &ns.lookup(to_symbol_expr(*e).get_identifier());
}

exprt string_abstractiont::build_symbol_ptr(const exprt &pointer)
{
  std::string suffix = "#str";
  const symbolt *concrete = member_path(pointer, suffix);
  if(concrete == nullptr)
    return static_cast<const exprt &>(get_nil_irep());

  // abstract pointers have no initial value
  return symbol_expr(abstract_symbol(*concrete, suffix, abstract_pointer_type(),
                                     static_cast<const exprt &>(get_nil_irep())));
}

// Only the array shape is tested here; that the elements are chars is for the caller to know.
exprt string_abstractiont::build_symbol_buffer(const exprt &object)
{
  const typet &type = ns.follow(object.type());
  if(type.id() != "array")
    return static_cast<const exprt &>(get_nil_irep());

  // For char rows[4][10], rows[i] maps to element i of rows#str_array, an array of four records
  // that each start as {false, 10, 10}. The outer array must be a plain variable: a row of a
  // struct member or of a deeper array gives nil.
  if(object.id() == "index")
  {
    // a row of an array of char arrays: one record per row
    assert(object.operands().size() == 2);
    const exprt &array = object.op0();
    if(array.id() != "symbol")
      return static_cast<const exprt &>(get_nil_irep());
    const typet &outer = ns.follow(array.type());
    if(outer.id() != "array")
      return static_cast<const exprt &>(get_nil_irep());

    const symbolt &concrete = ns.lookup(to_symbol_expr(array).get_identifier());
    array_typet records_type(string_record_type, static_cast<const exprt &>(outer.find("size")));
    array_of_exprt records(buffer_record(type), records_type);

    const symbolt &records_symbol = abstract_symbol(concrete, "#str_array", records_type, records);

    exprt result("index", string_record_type);
    result.copy_to_operands(symbol_expr(records_symbol), object.op1());
    return result;
  }

  std::string suffix = "#str";
  const symbolt *concrete = member_path(object, suffix);
  if(concrete == nullptr)
    return static_cast<const exprt &>(get_nil_irep());

  return symbol_expr(abstract_symbol(*concrete, suffix, string_record_type, buffer_record(type)));
}

// The text counts up to its first zero char. The constant "abc" has n = 3 and gets the record
// {true, 3, 4} under a name ending in 3; the next constant of that length finds the symbol and
// adds no second initial assignment.
exprt string_abstractiont::build_symbol_constant(const irep_idt &str)
{
  const std::string &text = str.as_string();
  const std::size_t n = text.find('\0') == std::string::npos ? text.size() : text.find('\0');

  const std::string base = constant_base + std::to_string(n);
  const irep_idt name = constant_prefix + base;

  if(context.symbols.find(name) == context.symbols.end())
  {
    symbolt symbol = model_variable(name, base, string_record_type);
    init_program.add_instruction(ASSIGN)->code = code_assignt(
      symbol_expr(symbol),
      string_record(true, from_integer(n, uint_type()), from_integer(n + 1, uint_type())));

    context.move(symbol);
  }

  return symbol_exprt(name, string_record_type);
}

// The result is never nil, because build_unknown steps in wherever resolution fails. Pass write as
// true for an assignment target, so that an unresolved one becomes a sink and not the null
// constant.
exprt string_abstractiont::build(const exprt &pointer, bool write)
{
  // A cast between pointer types leaves the buffer the same and is looked through; a pointer made
  // from an integer has no known buffer.
  if(pointer.id() == "typecast")
  {
    assert(pointer.operands().size() == 1);
    if(pointer.op0().type().id() == "pointer")
      return build(pointer.op0(), write);
    return build_unknown(write);
  }

  // Both branches are built under the original condition, so the abstract pointer picks the record
  // of whichever buffer the concrete pointer picks.
  if(pointer.id() == "if")
  {
    assert(pointer.operands().size() == 3);
    exprt result("if");
    result.copy_to_operands(pointer.op0(), build(pointer.op1(), write),
                            build(pointer.op2(), write));
    result.type() = result.op1().type();
    return result;
  }

  // a pointer anywhere into a buffer has the buffer's abstract pointer
  const pointer_arithmetict arithmetic(pointer);
  const exprt &base = arithmetic.pointer;

  if(base.id() != "address_of")
  {
    exprt result = build_symbol_ptr(base);
    return result.is_nil() ? build_unknown(write) : result;
  }

  assert(base.operands().size() == 1);
  // The index is ignored: &buf[0] and &buf[3] both give the address of buf#str, and the other
  // build accounts for the position. An address that is not of an array element, such as that of a
  // single char variable, has no record.
  if(base.op0().id() != "index")
    return build_unknown(write);

  assert(base.op0().operands().size() == 2);
  const exprt &array = base.op0().op0();
  exprt record = array.id() == "string-constant" ? build_symbol_constant(array.get("value"))
                                                 : build_symbol_buffer(array);
  if(record.is_nil())
    return build_unknown(write);

  exprt result("address_of", abstract_pointer_type());
  result.move_to_operands(record);
  return result;
}

// With char buf[10] and p pointing at buf[3], the size through p is the record's size minus
// pointer_offset(p), so 10 - 3 = 7. The is_zero field describes the whole buffer and gets no
// offset. A difference cannot be assigned to, so a caller that writes a length must apply
// move_lhs_arithmetic afterwards.
exprt string_abstractiont::build(const exprt &pointer, whatt what, bool write,
                                 const locationt &location)
{
  if(pointer.id() == "typecast")
  {
    assert(pointer.operands().size() == 1);
    if(pointer.op0().type().id() == "pointer")
      return build(pointer.op0(), what, write, location);
    return build_unknown(what, write);
  }

  exprt record("dereference", string_record_type);
  record.copy_to_operands(build(pointer, write));
  record.location() = location;

  exprt result = member(record, what);

  if(what == LENGTH || what == SIZE)
  {
    // counted from the pointer's position in its buffer
    exprt offset("pointer_offset", uint_type());
    offset.copy_to_operands(pointer);
    if(ns.follow(offset.type()) != ns.follow(result.type()))
      offset.make_typecast(result.type());
    exprt difference("-", result.type());
    difference.move_to_operands(result, offset);
    result.swap(difference);
  }

  return result;
}

void string_abstractiont::operator()(goto_programt &dest)
{
  abstract(dest);
  // Added after the walk, so the initial assignments are not rewritten themselves. A loop back to
  // the former first instruction does not pass through them and leaves the records as they are.
  dest.instructions.splice(dest.instructions.begin(), init_program.instructions);
}

void string_abstractiont::operator()(goto_functions_templatet<goto_programt> &dest)
{
  // Every body is walked before the splice below, since each may add static buffers or constants
  // to init_program.
  for(auto &f : dest.function_map)
    abstract(f.second.body);

  auto main = dest.function_map.find("main");
  if(main != dest.function_map.end())
  {
    goto_programt &body = main->second.body;
    body.instructions.splice(body.instructions.begin(), init_program.instructions);
  }
}

void string_abstractiont::abstract(goto_programt &dest)
{
  abstract_locals.clear();

  // A call moves to a later position when assignments are put in front of it. The loop must go on
  // from the returned iterator, or it would meet the same call again and keep inserting.
  for(targett it = dest.instructions.begin(); it != dest.instructions.end(); it++)
    it = abstract(dest, it);

  if(!abstract_locals.empty())
  {
    // This needs a second walk because the set of symbols is complete only now: a record may first
    // be built long after its buffer was declared.
    for(targett it = dest.instructions.begin(); it != dest.instructions.end(); it++)
    {
      for(const auto &local : abstract_locals)
        it->local_variables.insert(local.second.begin(), local.second.end());

      if(!it->is_other() || it->code.get_statement() != "decl")
        continue;

      assert(it->code.operands().size() == 1);
      const exprt &declared = it->code.op0();
      if(declared.id() != "symbol")
        continue;

      abstract_localst::const_iterator entry =
        abstract_locals.find(to_symbol_expr(declared).get_identifier());
      // The declarations inserted below are visited by this loop too, but find no entry because
      // the keys are concrete names.
      if(entry == abstract_locals.end())
        continue;

      // each record is declared and set to its initial value right
      // after the buffer's declaration
      goto_programt tmp;
      for(const irep_idt &name : entry->second)
      {
        const symbolt &symbol = ns.lookup(name);
        // Abstract pointers carry no initial value, so only buffer records are declared here.
        if(symbol.value.is_nil())
          continue;
        add_instruction(tmp, it, OTHER)->code = code_declt(symbol_expr(symbol));
        add_assignment(tmp, it, symbol_expr(symbol), symbol.value);
      }
      insert_after(dest, it, tmp);
    }
  }

  abstract_locals.clear();
}

string_abstractiont::targett string_abstractiont::abstract(goto_programt &dest, targett it)
{
  switch(it->type)
  {
  case GOTO:
  case ASSUME:
  case ASSERT:
    if(has_string_macros(it->guard))
      replace_string_macros(it->guard, false, it->location);
    break;

  case RETURN:
    if(!it->code.operands().empty())
      replace_string_macros(it->code.op0(), false, it->location);
    break;

  case ASSIGN: abstract_assign(dest, it); break;

  case FUNCTION_CALL: return abstract_function_call(dest, it);

  default: break;
  }

  return it;
}

void string_abstractiont::abstract_assign(goto_programt &dest, targett it)
{
  code_assignt &assign = to_code_assign(it->code);
  exprt &lhs = assign.lhs();
  exprt &rhs = assign.rhs();

  // Assigning 5 to zero_string_length(p) first gives length - pointer_offset(p) := 5 and then
  // length := 5 + pointer_offset(p). The left side goes first so that rhs is complete when its own
  // macros are replaced.
  if(has_string_macros(lhs))
  {
    replace_string_macros(lhs, true, it->location);
    move_lhs_arithmetic(lhs, rhs);
  }

  if(has_string_macros(rhs))
    replace_string_macros(rhs, false, it->location);

  // The type is read after the replacement, so an assignment to a record field matches neither
  // case and needs no further update.
  if(lhs.type().id() == "pointer")
    abstract_pointer_assign(dest, it);
  else if(is_char_type(lhs.type()))
    abstract_char_assign(dest, it);
}

void string_abstractiont::abstract_char_assign(goto_programt &dest, targett it)
{
  const code_assignt &assign = to_code_assign(it->code);
  const exprt &lhs = assign.lhs();

  // only the char zero written into a buffer changes its record
  if(!assign.rhs().is_zero() || lhs.id() != "index")
    return;

  assert(lhs.operands().size() == 2);
  const exprt buffer = build_symbol_buffer(lhs.op0());

  goto_programt tmp;

  // An unresolved buffer makes both fields nil, which leaves tmp empty and the program unchanged.
  const exprt is_zero = member(buffer, IS_ZERO);
  if(is_zero.is_not_nil())
    add_assignment(tmp, it, is_zero, true_exprt());

  const exprt length = member(buffer, LENGTH);
  if(length.is_not_nil())
  {
    // the length becomes the index when the index is smaller
    exprt index = lhs.op1();
    // For char buf[10], writing zero to buf[3] sets the length to 3 because 3 < 10; a later zero
    // at buf[7] leaves it at 3. The index is cast first so that the comparison and both branches
    // have the field's type.
    if(ns.follow(index.type()) != ns.follow(length.type()))
      index.make_typecast(length.type());
    exprt shorter("if", length.type());
    shorter.copy_to_operands(predicate_exprt("<", index, length), index, length);
    add_assignment(tmp, it, length, shorter);
  }

  // the updates carry the write's location in their code as well
  for(goto_programt::instructiont &i : tmp.instructions)
    i.code.location() = it->location;

  insert_after(dest, it, tmp);
}

void string_abstractiont::abstract_pointer_assign(goto_programt &dest, targett it)
{
  const code_assignt &assign = to_code_assign(it->code);

  // The right side is judged beneath its casts: q = (void *)p is followed when p is a char
  // pointer, whereas an int pointer cast to char * is passed over.
  if(!is_char_type(skip_typecasts(assign.rhs()).type().subtype()))
    return;

  goto_programt tmp;
  add_assignment(tmp, it, build(assign.lhs(), true), build(assign.rhs(), false));
  insert_after(dest, it, tmp);
}

string_abstractiont::targett string_abstractiont::abstract_function_call(goto_programt &dest,
                                                                         targett it)
{
  const code_function_callt &call = to_code_function_call(it->code);

  // Both call and identifier refer into the instruction's code, so they must be used up before
  // insert_swap moves the call away.
  const irep_idt &identifier = call.function().get("identifier");
  contextt::symbolst::const_iterator function = context.symbols.find(identifier);
  if(identifier.empty() || function == context.symbols.end())
    throw "invalid function call";

  // read as a list also when the callee's type is not a code type
  const code_typet::argumentst &formals =
    static_cast<const code_typet &>(function->second.type).arguments();

  const code_function_callt::argumentst &actuals = call.arguments();
  code_function_callt::argumentst::const_iterator actual = actuals.begin();

  goto_programt tmp;
  for(const code_typet::argumentt &formal : formals)
  {
    // Too few arguments are an error, while surplus ones, as in a variadic call, are ignored
    // because the loop runs over the formals.
    if(actual == actuals.end())
    {
      err_location(it->location);
      throw "function call: not enough arguments";
    }

    const typet &type = skip_typecasts(*actual).type();
    if(type.id() == "pointer" && is_char_type(type.subtype()) && !formal.get_identifier().empty())
    {
      const symbol_exprt parameter(formal.get_identifier(), formal.type());
      targett assignment = add_instruction(tmp, it, ASSIGN);
      assignment->code = code_assignt(build(parameter, true), build(*actual, false));
      // The assignment stands in the caller's body but is marked with the callee's name.
      assignment->function = identifier;
    }

    actual++;
  }

  // In front of the call, so that a jump to the call passes through the
  // assignments; the call moves behind them.
  const std::size_t inserted = tmp.instructions.size();
  // The count is taken before tmp is handed over. With two assignments, it holds the first of them
  // afterwards and the call sits two places further on, which is the position returned.
  dest.insert_swap(it, tmp);
  return std::next(it, inserted);
}

bool string_abstractiont::has_string_macros(const exprt &expr)
{
  if(expr.id() == "is_zero_string" || expr.id() == "zero_string_length" ||
     expr.id() == "buffer_size")
    return true;

  for(const exprt &op : expr.operands())
    if(has_string_macros(op))
      return true;

  return false;
}

void string_abstractiont::replace_string_macros(exprt &expr, bool lhs, const locationt &location)
{
  if(expr.id() == "is_zero_string")
  {
    assert(expr.operands().size() == 1);
    // The pointer is copied because it is an operand of expr, which the next assignment
    // overwrites; the other two macros do the same.
    const exprt pointer = expr.op0();
    expr = is_zero_string(pointer, lhs, location);
  }
  else if(expr.id() == "zero_string_length")
  {
    assert(expr.operands().size() == 1);
    const exprt pointer = expr.op0();
    expr = zero_string_length(pointer, lhs, location);
  }
  else if(expr.id() == "buffer_size")
  {
    assert(expr.operands().size() == 1);
    const exprt pointer = expr.op0();
    expr = buffer_size(pointer, location);
  }
  else if(expr.has_operands())
    for(exprt &op : expr.operands())
      replace_string_macros(op, lhs, location);
}

void string_abstractiont::move_lhs_arithmetic(exprt &lhs, exprt &rhs)
{
  // Only the difference built for a length or size needs rearranging; an is_zero field or a sink
  // is already a plain target.
  if(lhs.id() != "-")
    return;

  assert(lhs.operands().size() == 2);
  exprt sum("+", lhs.type());
  sum.copy_to_operands(rhs, lhs.op1());
  rhs.swap(sum);
  // Copied first because op0 is part of the lhs being overwritten.
  const exprt target = lhs.op0();
  lhs = target;
}

string_abstractiont::targett
string_abstractiont::add_instruction(goto_programt &dest, targett target,
                                     goto_program_instruction_typet type)
{
  return add_instruction_beside(dest, target, type);
}

void string_abstractiont::add_assignment(goto_programt &dest, targett target, const exprt &lhs,
                                         const exprt &rhs)
{
  add_instruction(dest, target, ASSIGN)->code = code_assignt(lhs, rhs);
}
