/*******************************************************************\
 Invariant sets and their object store.
\*******************************************************************/
#include "invariant_set.h"

#include <cassert>
#include <iostream>

#include <langapi/language_util.h>
#include <util/rewrite_preorder.h>
#include <util/arith_tools.h>
#include <util/expr_util.h>
#include <util/simplify_expr.h>
#include <util/std_code.h>
#include <util/std_expr.h>
#include <util/std_types.h>
#include <util/type.h>

/*******************************************************************\
 The object store
\*******************************************************************/

// A cast to a bit-vector type that keeps every value of its operand:
// from bool, unsigned to an unsigned type at least as wide or a signed
// type wider, signed to a signed type at least as wide. Only through
// such a cast is the cast expression the same object as its operand.
static bool keeps_every_value(const typet &from, const typet &to)
{
  if(to.id() != "signedbv" && to.id() != "unsignedbv")
    return false;
  if(from.id() == "bool")
    return true;
  if(from.id() != "signedbv" && from.id() != "unsignedbv")
    return false;

  const unsigned from_width = bv_width(from), to_width = bv_width(to);
  // Eight unsigned bits reach 255, which fits nine signed bits but not eight; between unsigned
  // types equal widths are enough.
  if(from.id() == "unsignedbv")
    return to.id() == "unsignedbv" ? to_width >= from_width : to_width > from_width;
  return to.id() == "signedbv" && to_width >= from_width;
}

// Turns an expression into the text key that identifies its object; expressions with equal keys
// are one object. Integer constants are keyed by value alone, so a 5 of type char and a 5 of type
// long share a number. An empty key means the expression is not tracked, as for a sum or a
// dereference.
std::string inv_object_storet::build_string(const exprt &expr) const
{
  if(expr.id() == "typecast")
  {
    assert(expr.operands().size() == 1);
    if(keeps_every_value(ns.follow(expr.op0().type()), ns.follow(expr.type())))
      return build_string(expr.op0());
  }

  if(expr.is_constant())
  {
    // A null pointer shares the key of the integer 0, which lets constants_differ() and
    // get_constant() treat null as the value 0.
    if(expr.type().id() == "pointer" && expr.get("value") == "NULL")
      return "0";
    mp_integer value;
    // to_integer() returns true on failure, here and below. A constant it cannot convert falls
    // through to the empty key.
    if(!to_integer(expr, value))
      return integer2string(value, 10);
  }

  if(is_constant_address(expr))
  {
    std::string prefix = "&";
    // The kind of address is part of the key, so &x and an implicit address of x get two numbers.
    // constants_differ() compares only the variables beneath, so it does not take the two for
    // different values.
    if(expr.id() != "address_of")
      prefix += expr.id_string() + " ";
    return prefix + address_key(expr.op0());
  }

  if(expr.id() == "member")
  {
    assert(expr.operands().size() == 1);
    return build_string(expr.op0()) + "." + expr.get_string("component_name");
  }

  if(expr.id() == "symbol")
    return expr.get_string("identifier");

  return "";
}

// The object of a constant address by identifiers, component names and
// index values: printed C text would give two locals of one base name,
// or two members without printable names, one key.
std::string inv_object_storet::address_key(const exprt &expr) const
{
  if(expr.id() == "symbol")
    return expr.get_string("identifier");
  if(expr.id() == "member")
    return address_key(expr.op0()) + "." + expr.get_string("component_name");

  // Only an index selection is left here, because build_string() passes nothing that
  // is_constant_address() has not accepted. The address of s.a[3] gets the key &s.a[3].
  mp_integer i;
  const std::string index =
    to_integer(expr.op1(), i) ? from_expr(ns, "", expr.op1()) : integer2string(i, 10);
  return address_key(expr.op0()) + "[" + index + "]";
}

bool inv_object_storet::is_constant_address_rec(const exprt &expr)
{
  if(expr.id() == "symbol")
    return true;
  if(expr.id() == "member")
    return expr.operands().size() == 1 && is_constant_address_rec(expr.op0());
  if(expr.id() == "index")
    return expr.operands().size() == 2 && expr.op1().is_constant() &&
      is_constant_address_rec(expr.op0());
  return false;
}

bool inv_object_storet::is_constant_address(const exprt &expr)
{
  if(expr.id() != "address_of" && expr.id() != "implicit_address_of" && expr.id() != "reference_to")
    return false;
  return expr.operands().size() == 1 && is_constant_address_rec(expr.op0());
}

bool inv_object_storet::is_constant(const exprt &expr) const
{
  return expr.is_constant() || is_constant_address(expr);
}

bool inv_object_storet::is_constant(unsigned n) const
{
  assert(n < entries.size());
  return entries[n].constant;
}

const exprt &inv_object_storet::get_expr(unsigned n) const
{
  assert(n < entries.size());
  return entries[n].expr;
}

// Returns the number of the object and registers it when the key is new. The first expression with
// a key stays its representative, so get_expr() can return a constant of another type than the one
// passed in here. An expression without a key must not be passed.
unsigned inv_object_storet::add(const exprt &expr)
{
  const std::string key = build_string(expr);
  assert(!key.empty());

  const unsigned n = keys.number(key);
  if(n >= entries.size())
  {
    entries.resize(n + 1);
    entries[n].constant = is_constant(expr);
    entries[n].expr = expr;
  }
  return n;
}

// Returns true on failure, like to_integer(). Variables are only looked up, so one that was not
// registered fails; constants are added on demand, because they first turn up in guards and
// right-hand sides.
bool inv_object_storet::get(const exprt &expr, unsigned &n)
{
  const std::string key = build_string(expr);
  if(key.empty())
    return true;

  if(is_constant(expr))
  {
    n = add(expr);
    return false;
  }

  return keys.get_number(key, n);
}

std::string inv_object_storet::to_string(unsigned n, const irep_idt &) const
{
  return keys[n].as_string();
}

void inv_object_storet::output(std::ostream &out) const
{
  for(unsigned n = 0; n < keys.size(); n++)
    out << "STORE " << n << ": " << keys[n] << "\n";
}

/*******************************************************************\
 State
\*******************************************************************/

void invariant_sett::make_true()
{
  // bounds_map survives this call; a caller that must lose the intervals too clears it itself, as
  // mark_threaded() does.
  eq_classes.clear();
  le_pairs.clear();
  ne_pairs.clear();
  false_flag = false;
}

void invariant_sett::make_false()
{
  eq_classes.clear();
  le_pairs.clear();
  ne_pairs.clear();
  false_flag = true;
}

// Another thread may change any object at any time, so a threaded set
// keeps no bounds either: what it implies holds by constants and types.
void invariant_sett::mark_threaded()
{
  make_true();
  bounds_map.clear();
  threaded_flag = true;
}

// Const queries can still change the store, because get() adds a constant it has not seen before.
// The store is not owned here and has to be set before the first query.
inv_object_storet &invariant_sett::store() const
{
  assert(object_store != nullptr);
  return *object_store;
}

const typet &invariant_sett::follow(const typet &type) const
{
  if(ns == nullptr || type.id() != "symbol")
    return type;
  return ns->follow(type);
}

bool invariant_sett::get_object(const exprt &expr, unsigned &n) const
{
  return store().get(expr, n);
}

std::string invariant_sett::to_string(unsigned n, const irep_idt &identifier) const
{
  return store().to_string(n, identifier);
}

/*******************************************************************\
 Updates
\*******************************************************************/

// the variable under the member and index selections of an address
static const exprt &address_root(const exprt &address)
{
  const exprt *e = &address.op0();
  while((e->id() == "member" || e->id() == "index") && e->has_operands())
    e = &e->op0();
  return *e;
}

// Distinct integers differ, and the address of an object is never
// null. Two addresses differ only when they lie in different variables:
// inside one variable, different texts can name one address (members
// of a union, or a row past its end in a two-dimensional array).
bool invariant_sett::constants_differ(unsigned a, unsigned b) const
{
  const exprt &ea = store().get_expr(a), &eb = store().get_expr(b);
  mp_integer va, vb;
  const bool a_int = !to_integer(ea, va), b_int = !to_integer(eb, vb);

  if(a_int && b_int)
    return va != vb;
  // One side is an integer and the other an address. Only 0 is known to differ, as another integer
  // might be that very address.
  if(a_int)
    return va == 0;
  if(b_int)
    return vb == 0;
  // &a[1] and &a[2] therefore do not count as different, while &a[1] and &b do.
  return address_root(ea).get("identifier") != address_root(eb).get("identifier");
}

// Merges the classes of the two objects and then looks for two constants in the merged class that
// differ. With x equal to 3 already, adding x = 5 brings 3 and 5 together and the set becomes
// false. Otherwise the inequalities that mention one of the two objects are copied to the other.
void invariant_sett::add_eq(const unsigned_pairt &p)
{
  eq_classes.make_union(p.first, p.second);

  const unsigned root = eq_classes.find(p.first);
  std::vector<unsigned> constants;
  for(unsigned i = 0; i < eq_classes.size(); i++)
  {
    if(eq_classes.find(i) != root || !store().is_constant(i))
      continue;
    for(unsigned c : constants)
      if(constants_differ(c, i))
      {
        make_false();
        return;
      }
    constants.push_back(i);
  }

  // a walk of an ordered set also visits what is inserted behind it
  for(const unsigned_pairt &pair : le_pairs)
    add_eq(le_pairs, p, pair);
  for(const unsigned_pairt &pair : ne_pairs)
    add_eq(ne_pairs, p, pair);
}

// Carries one inequality across a new equality, whichever side it stands on. From a = b and a <= c
// follows b <= c, and from c <= a follows c <= b.
void invariant_sett::add_eq(ineq_sett &dest, const unsigned_pairt &eq, const unsigned_pairt &ineq)
{
  if(eq.first == ineq.first)
    dest.insert(unsigned_pairt(eq.second, ineq.second));
  if(eq.first == ineq.second)
    dest.insert(unsigned_pairt(ineq.first, eq.second));
  if(eq.second == ineq.first)
    dest.insert(unsigned_pairt(eq.first, ineq.second));
  if(eq.second == ineq.second)
    dest.insert(unsigned_pairt(ineq.first, eq.first));
}

// Stores the pair for every combination of members of the two classes, because is_le() looks up
// the exact pair. With 1 and 4 equal, adding (1,2) stores (1,2) and (4,2).
void invariant_sett::add(const unsigned_pairt &p, ineq_sett &dest)
{
  const unsigned largest = std::max(p.first, p.second);
  if(largest >= eq_classes.size())
    eq_classes.resize(largest + 1);

  const unsigned r1 = eq_classes.find(p.first), r2 = eq_classes.find(p.second);
  for(unsigned i = 0; i < eq_classes.size(); i++)
  {
    if(eq_classes.find(i) != r1)
      continue;
    for(unsigned j = 0; j < eq_classes.size(); j++)
      if(eq_classes.find(j) == r2)
        dest.insert(unsigned_pairt(i, j));
  }
}

void invariant_sett::intersect_bounds(unsigned n, const boundst &bounds)
{
  bounds_map[n].intersect(bounds);
}

static invariant_sett::boundst lower_bound(const mp_integer &value)
{
  invariant_sett::boundst b;
  b.has_lower = true;
  b.lower = value;
  return b;
}

static invariant_sett::boundst upper_bound(const mp_integer &value)
{
  invariant_sett::boundst b;
  b.has_upper = true;
  b.upper = value;
  return b;
}

static invariant_sett::boundst point(const mp_integer &value)
{
  invariant_sett::boundst b = lower_bound(value);
  b.intersect(upper_bound(value));
  return b;
}

// Gives an object the value range of an unsigned type of at most 8 bits; for 8 bits that is
// [0,255], from 2 to the power of 8 less 1. Signed and wider types add nothing.
void invariant_sett::add_type_bounds(const exprt &expr, const typet &type)
{
  if(expr.type() == type)
    return;

  unsigned a;
  if(type.id() == "unsignedbv" && bv_width(type) <= 8 && !get_object(expr, a))
  {
    boundst b = lower_bound(0);
    b.intersect(upper_bound(power(2, bv_width(type)) - 1));
    intersect_bounds(a, b);
  }
}

// In x == (T)c the other side x gets the range of c's type only when the
// cast leaves the value in that range: T unsigned or Boolean, or signed
// and wider than c's type. A cast of 200 to signed char is -56.
static bool cast_keeps_range(const exprt &cast)
{
  const typet &to = cast.type(), &from = cast.op0().type();
  if(to.id() == "unsignedbv" || to.id() == "bool")
    return true;
  return to.id() == "signedbv" && from.id() == "unsignedbv" && bv_width(to) > bv_width(from);
}

// Adds to the set what follows from a condition known to hold. nnf() first pushes negations inward
// and turns > and >= around, so that strengthen_rec() has to know only <=, <, = and notequal.
void invariant_sett::strengthen(const exprt &expr)
{
  exprt tmp(expr);
  nnf(tmp, false);
  strengthen_rec(tmp);
}

void invariant_sett::strengthen_rec(const exprt &expr)
{
  if(expr.type().id() != "bool")
    throw "non-Boolean argument to strengthen()";

  // New facts cannot make a false set reachable again; only a merge does that.
  if(false_flag)
    return;

  const irep_idt &id = expr.id();

  if(expr.is_true())
    return;
  if(expr.is_false())
  {
    make_false();
    return;
  }

  // nnf() leaves a negation only around an operand it cannot push it into, such as a Boolean
  // variable, and nothing is learned from that.
  if(id == "not")
    return;

  // Both sides of a conjunction hold, so each adds its facts. A disjunction matches no case here,
  // as it is not known which side holds.
  if(id == "and")
  {
    for(const exprt &op : expr.operands())
      strengthen_rec(op);
    return;
  }

  if(id == "<=" || id == "<")
  {
    assert(expr.operands().size() == 2);

    // x <= a & b gives x <= a and x <= b, for unsigned operands only:
    // -1 & 5 is 5, which is not below -1
    if(expr.op1().id() == "bitand")
    {
      if(expr.op1().type().id() == "unsignedbv")
        for(const exprt &op : expr.op1().operands())
        {
          exprt tmp(expr);
          tmp.op1() = op;
          strengthen_rec(tmp);
        }
      return;
    }

    unsigned a, b;
    if(get_object(expr.op0(), a) || get_object(expr.op1(), b))
      return;

    // Constants have object numbers as well, but a comparison with one becomes a bound on the
    // other side and not a pair.
    mp_integer c0, c1;
    const bool have_c0 = !to_integer(expr.op0(), c0);
    const bool have_c1 = !to_integer(expr.op1(), c1);

    if(id == "<=")
    {
      if(have_c0)
        intersect_bounds(b, lower_bound(c0));
      else if(have_c1)
        intersect_bounds(a, upper_bound(c1));
      else
        add_le(unsigned_pairt(a, b));
    }
    else
    {
      // Between integers a strict bound is an inclusive one moved by one: 3 < x gives x in
      // [4,+INF( and x < 3 gives )-INF,2].
      if(have_c0)
        intersect_bounds(b, lower_bound(c0 + 1));
      else if(have_c1)
        intersect_bounds(a, upper_bound(c1 - 1));
      else
      {
        // A strict order is stored as two facts, which implies_rec() puts together again for <.
        add_le(unsigned_pairt(a, b));
        add_ne(unsigned_pairt(a, b));
      }
    }
    return;
  }

  if(id == "=")
  {
    assert(expr.operands().size() == 2);

    const typet &type = follow(expr.op0().type());
    // Structs are equated member by member, recursively for nested ones, because only scalar
    // members are registered. This is how a struct assignment passes on the facts about its
    // members.
    if(type.id() == "struct")
    {
      for(const auto &component : to_struct_type(type).components())
      {
        exprt lhs_member("member", component.type()), rhs_member("member", component.type());
        lhs_member.set("component_name", component.get_name());
        rhs_member.set("component_name", component.get_name());
        lhs_member.copy_to_operands(expr.op0());
        rhs_member.copy_to_operands(expr.op1());
        strengthen_rec(equality_exprt(lhs_member, rhs_member));
      }
      return;
    }

    if(expr.op1().id() == "bitand")
    {
      // An unsigned a & b is at most a and at most b, so x = y & 15 gives x <= y and x in
      // )-INF,15]. The equality itself is not recorded, since the bitand has no key.
      if(expr.op1().type().id() == "unsignedbv")
        for(const exprt &op : expr.op1().operands())
        {
          exprt tmp(expr);
          tmp.id("<=");
          tmp.op1() = op;
          strengthen_rec(tmp);
        }
      return;
    }
    if(expr.op0().id() == "bitand")
    {
      exprt tmp(expr);
      // With the sides swapped the case above applies, and since it returns, the recursion ends
      // there.
      std::swap(tmp.op0(), tmp.op1());
      strengthen_rec(tmp);
      return;
    }

    // From x = (int)c with c of an 8-bit unsigned type follows x in [0,255], even when c has no
    // number. This therefore comes before the lookups, which may give up.
    if(expr.op1().id() == "typecast")
    {
      assert(expr.op1().operands().size() == 1);
      if(cast_keeps_range(expr.op1()))
        add_type_bounds(expr.op0(), expr.op1().op0().type());
    }
    else if(expr.op0().id() == "typecast")
    {
      assert(expr.op0().operands().size() == 1);
      if(cast_keeps_range(expr.op0()))
        add_type_bounds(expr.op1(), expr.op0().op0().type());
    }

    unsigned a, b;
    if(get_object(expr.op0(), a) || get_object(expr.op1(), b))
      return;

    // An equality with a constant is recorded twice: as a point, for the order comparisons in
    // implies_rec(), and through add_eq() as a member of the class, for is_eq().
    mp_integer c;
    if(!to_integer(expr.op0(), c))
      intersect_bounds(b, point(c));
    else if(!to_integer(expr.op1(), c))
      intersect_bounds(a, point(c));

    // A stored inequality between the two contradicts the new equality, so no execution gets here.
    if(has_ne(a, b))
      make_false();
    else if(!in_one_class(a, b))
      add_eq(unsigned_pairt(a, b));
    return;
  }

  if(id == "notequal")
  {
    assert(expr.operands().size() == 2);

    unsigned a, b;
    if(get_object(expr.op0(), a) || get_object(expr.op1(), b))
      return;

    if(in_one_class(a, b))
      make_false();
    else
      add_ne(unsigned_pairt(a, b));
  }
}

// Drops what is known about object n because it is being written: its equalities, each inequality
// with n on either side, and its interval.
void invariant_sett::modifies(unsigned n)
{
  eq_classes.isolate(n);

  for(ineq_sett *pairs : {&ne_pairs, &le_pairs})
    for(ineq_sett::iterator it = pairs->begin(); it != pairs->end();)
      if(it->first == n || it->second == n)
        it = pairs->erase(it);
      else
        it++;

  bounds_map.erase(n);
}

// A write to a struct changes its members, which have numbers of their own, so they are forgotten
// too, down through nested structs and unions. The struct itself may have no number; that does not
// stop the walk.
void invariant_sett::forget(const exprt &object)
{
  unsigned n;
  if(!get_object(object, n))
    modifies(n);

  const typet &type = follow(object.type());
  if(type.id() != "struct" && type.id() != "union")
    return;

  for(const auto &component : to_struct_union_type(type).components())
  {
    exprt member("member", component.type());
    member.set("component_name", component.get_name());
    member.copy_to_operands(object);
    forget(member);
  }
}

static bool is_selection(const exprt &e)
{
  return (e.id() == "member" && e.operands().size() == 1) ||
    (e.id() == "index" && e.operands().size() == 2);
}

// the chain of member and index selections with its innermost operand
// replaced by base
static exprt rebase(const exprt &chain, const exprt &base)
{
  // For the chain (c ? s : t).a.b and the base s the result is s.a.b.
  if(!is_selection(chain))
    return base;
  exprt result(chain);
  result.op0() = rebase(chain.op0(), base);
  return result;
}

// Forgets what a write to lhs may change, whatever the new value is. Depending on what lhs selects
// from, that is one object with its members, a whole union, or everything. An lhs of an unexpected
// kind throws, so that it is not taken for a write without effect.
void invariant_sett::modifies(const exprt &lhs)
{
  const irep_idt &id = lhs.id();

  if(id == "member" || id == "index")
  {
    const exprt *base = &lhs;
    while(is_selection(*base))
      base = &base->op0();

    // A selection of a choice writes into one of the two branches, so
    // the chain is forgotten over each (both when the choice is not
    // known). A selection through a pointer, a conversion or a byte
    // extraction writes into what that reaches: forgetting the whole of
    // it covers every part.
    if(base->id() == "if" && base->operands().size() == 3)
    {
      modifies(rebase(lhs, base->op1()));
      modifies(rebase(lhs, base->op2()));
      return;
    }
    if(base->id() == "dereference" || base->id() == "object_value" || base->id() == "typecast" ||
       base->id() == "byte_extract_little_endian" || base->id() == "byte_extract_big_endian")
    {
      modifies(*base);
      return;
    }
  }

  if(id == "symbol" || id == "member" || id == "index")
  {
    // A write into a union changes every member of it, so the outermost
    // union on the way down to the variable is forgotten whole; any
    // other write forgets the written object with all members inside it.
    const exprt *outer_union = nullptr;
    // The walk goes from lhs towards the variable and overwrites outer_union on the way, so the
    // last union met is the outermost. For u.s.x with u a union, forget() starts at u and also
    // reaches the siblings of s.
    for(const exprt *e = &lhs;;)
    {
      if(follow(e->type()).id() == "union")
        outer_union = e;
      if(is_selection(*e))
        e = &e->op0();
      else
        break;
    }

    if(outer_union != nullptr)
      forget(*outer_union);
    else if(id != "index") // arrays are not tracked
      forget(lhs);
  }
  else if(id == "dereference" || id == "object_value")
  {
    // the pointer may point to any tracked object
    make_true();
    bounds_map.clear();
  }
  else if(id == "if")
  {
    assert(lhs.operands().size() == 3);
    modifies(lhs.op1());
    modifies(lhs.op2());
  }
  else if(id == "typecast")
  {
    assert(lhs.operands().size() == 1);
    modifies(lhs.op0());
  }
  else if(id == "byte_extract_little_endian" || id == "byte_extract_big_endian")
  {
    assert(lhs.operands().size() == 2);
    modifies(lhs.op0());
  }
  else if(id == "valid_object" || id == "dynamic_size" || id == "NULL-object")
  {
  }
  else
    throw "modifies: unexpected lhs: " + id.as_string();
}

// Forgets the old value of lhs and then records lhs = rhs. For x = x + 1 with x in [4,4], the
// right side becomes 5 before modifies() drops the old bounds, and strengthen() then leaves x in
// [5,5]. After modifies() the 4 would be gone, and x = x + 1 would read as a claim about the new
// x.
void invariant_sett::assignment(const exprt &lhs, const exprt &rhs)
{
  equality_exprt equality(lhs, rhs);

  // the right-hand side is evaluated in the state before the write
  simplify(equality.op1());
  ::simplify(equality.op1());

  modifies(lhs);
  strengthen(equality);
}

// Applies one statement to the set, and the statements of a block in their order. The kinds with
// an empty branch leave the set as it is, while an unknown kind throws.
void invariant_sett::apply_code(const codet &code)
{
  const irep_idt &statement = code.get_statement();

  if(statement == "block")
  {
    for(const exprt &op : code.operands())
    {
      assert(op.id() == "code");
      apply_code(to_code(op));
    }
  }
  else if(statement == "assign" || statement == "init")
  {
    if(code.operands().size() != 2)
      throw "assignment expected to have two operands";
    assignment(code.op0(), code.op1());
  }
  else if(statement == "decl")
  {
    assert(code.has_operands());
    // A declaration with an initializer is an assignment. Without one the variable has no known
    // value, so facts from an earlier pass through its scope must go.
    if(code.operands().size() == 2)
      assignment(code.op0(), code.op1());
    else
      modifies(code.op0());
  }
  else if(statement == "expression")
  {
  }
  else if(statement == "function_call")
  {
    // the result overwrites the left-hand side, whatever it was before
    make_true();
    if(code.operands().size() == 3 && code.op0().is_not_nil())
      modifies(code.op0());
  }
  else if(statement == "cpp_delete" || statement == "cpp_delete[]" || statement == "free" ||
          statement == "printf" || statement == "cost" || statement == "lock" ||
          statement == "unlock")
  {
  }
  else
  {
    std::cerr << code.pretty() << std::endl;
    throw "invariant_sett: unexpected statement: " + statement.as_string();
  }
}

/*******************************************************************\
 Merging
\*******************************************************************/

static std::size_t count_classes(const unsigned_union_find &classes)
{
  std::size_t n = 0;
  for(const auto &node : classes.nodes)
    if(node.is_root)
      n++;
  return n;
}

// Keeps the pairs that both sets have, since after a merge only what holds on both incoming paths
// may remain.
static void keep_common(invariant_sett::ineq_sett &pairs, const invariant_sett::ineq_sett &other)
{
  for(invariant_sett::ineq_sett::iterator it = pairs.begin(); it != pairs.end();)
    if(other.count(*it) == 0)
      it = pairs.erase(it);
    else
      it++;
}

// Merges another state into this one and returns whether this set changed, which tells the
// fixpoint that the instruction needs another visit. Facts can only be lost here, except in a
// false set, which takes over the other state.
bool invariant_sett::make_union(const invariant_sett &other)
{
  // A threaded state passes on nothing but its flag. Facts that strengthen() added to it from a
  // guard or an assignment therefore end at the next merge, as another thread could undo them.
  if(other.threaded_flag)
  {
    if(threaded_flag)
      return false;
    mark_threaded();
    return true;
  }

  // A threaded set stays as it is, and a false state comes from a path that is not taken, so it
  // has nothing to say.
  if(threaded_flag || other.false_flag)
    return false;

  // No state has arrived here yet, so the other one is copied whole; intersecting it with the
  // emptied false set would lose its facts.
  if(false_flag)
  {
    false_flag = false;
    eq_classes = other.eq_classes;
    le_pairs = other.le_pairs;
    ne_pairs = other.ne_pairs;
    bounds_map = other.bounds_map;
    return true;
  }

  // The pair sets can only shrink below, so comparing their sizes is enough to see a change.
  const std::size_t old_classes = count_classes(eq_classes);
  const std::size_t old_ne = ne_pairs.size(), old_le = le_pairs.size();

  eq_classes.intersection(other.eq_classes);
  keep_common(ne_pairs, other.ne_pairs);
  keep_common(le_pairs, other.le_pairs);

  if(make_union_bounds_map(other.bounds_map))
    return true;

  return old_classes != count_classes(eq_classes) || old_ne != ne_pairs.size() ||
    old_le != le_pairs.size();
}

// An object without an entry on the other side has no recorded bounds there, so its entry goes.
// Where both have one, the interval widens to cover both: [0,3] and [5,9] give [0,9]. Entries
// found only on the other side are ignored, because this side cannot confirm them.
bool invariant_sett::make_union_bounds_map(const bounds_mapt &other_bounds)
{
  bool changed = false;
  for(bounds_mapt::iterator it = bounds_map.begin(); it != bounds_map.end();)
  {
    bounds_mapt::const_iterator o = other_bounds.find(it->first);
    if(o == other_bounds.end())
    {
      it = bounds_map.erase(it);
      changed = true;
      continue;
    }

    const boundst before = it->second;
    it->second.join(o->second);
    if(it->second != before)
      changed = true;
    it++;
  }
  return changed;
}

/*******************************************************************\
 Queries
\*******************************************************************/

tvt invariant_sett::is_eq(unsigned_pairt p) const
{
  if(in_one_class(p.first, p.second))
    return tvt(true);
  // Being in different classes proves nothing; only a stored inequality makes the answer false.
  if(has_ne(p.first, p.second))
    return tvt(false);
  return tvt::unknown();
}

tvt invariant_sett::is_le(unsigned_pairt p) const
{
  if(in_one_class(p.first, p.second) || le_pairs.count(p) != 0)
    return tvt(true);
  // From b <= a and a != b follows b < a, so a <= b is false.
  if(le_pairs.count(unsigned_pairt(p.second, p.first)) != 0 && has_ne(p.first, p.second))
    return tvt(false);
  return tvt::unknown();
}

void invariant_sett::get_bounds(unsigned n, boundst &bounds) const
{
  bounds = boundst();

  const exprt &e = store().get_expr(n);
  mp_integer value;
  if(!to_integer(e, value))
  {
    bounds = point(value);
    return;
  }

  // An unsigned object without an entry in bounds_map still has the lower bound 0, so 0 <= x is
  // implied for it.
  if(follow(e.type()).id() == "unsignedbv")
    bounds = lower_bound(0);

  bounds_mapt::const_iterator it = bounds_map.find(n);
  if(it != bounds_map.end())
    bounds = it->second;
}

// Returns the constant that an expression is known to equal, in the type of that expression, or
// nil. A point interval is tried first, then the members of the equality class, where an address
// counts as a constant too.
exprt invariant_sett::get_constant(const exprt &expr) const
{
  unsigned a;
  if(get_object(expr, a))
    return static_cast<const exprt &>(get_nil_irep());

  bounds_mapt::const_iterator it = bounds_map.find(a);
  if(it != bounds_map.end() && it->second.is_point())
  {
    exprt result = from_integer(it->second.lower, expr.type());
    if(result.is_not_nil())
      return result;
  }

  for(unsigned i = 0; i < eq_classes.size(); i++)
  {
    if(!in_one_class(i, a))
      continue;

    const exprt &e = store().get_expr(i);
    if(e.is_constant())
    {
      mp_integer value;
      const bool failed = to_integer(e, value);
      assert(!failed);
      (void)failed;

      if(expr.type().id() != "pointer")
      {
        // Keys carry no type, so the registered constant may have another type than expr and is
        // built anew.
        exprt result = from_integer(value, expr.type());
        if(result.is_not_nil())
          return result;
      }
      else if(value == 0)
      {
        // Of the integers only 0 is turned into a pointer constant; with another value the search
        // goes on.
        constant_exprt null(expr.type());
        null.set_value("NULL");
        return null;
      }
    }
    else if(inv_object_storet::is_constant_address(e))
    {
      if(e.type() == expr.type())
        return e;
      exprt cast(e);
      // The same address may be known through a pointer of another type; the cast keeps the type
      // of the expression that is replaced.
      cast.make_typecast(expr.type());
      return cast;
    }
  }

  return static_cast<const exprt &>(get_nil_irep());
}

void invariant_sett::simplify(exprt &expr) const
{
  // symbols and members with a known constant value become it, operands
  // first; addresses are left as they are
  visit_postorder_if(
    expr,
    [](const exprt &e) {
      // A substitution inside &x would make it the address of a constant.
      return e.id() != "address_of" && e.id() != "implicit_address_of" && e.id() != "reference_to";
    },
    [this](exprt &e)
    {
      if(e.id() == "symbol" || e.id() == "member")
      {
        exprt constant = get_constant(e);
        if(constant.is_not_nil())
          e.swap(constant);
      }
    });
}

// Rewrites expr in place so that negations end up at the leaves; with negate set the result is the
// negation of expr. !(a <= b && c) becomes b < a || !c.
void invariant_sett::nnf(exprt &expr, bool negate)
{
  if(expr.type().id() != "bool")
    throw "nnf: non-Boolean expression";

  const irep_idt &id = expr.id();

  if(expr.is_true())
  {
    if(negate)
      expr.make_false();
  }
  else if(expr.is_false())
  {
    if(negate)
      expr.make_true();
  }
  else if(id == "not")
  {
    assert(expr.operands().size() == 1);
    exprt tmp;
    tmp.swap(expr.op0());
    nnf(tmp, !negate);
    expr.swap(tmp);
  }
  else if(id == "and" || id == "or")
  {
    if(negate)
      expr.id(id == "and" ? "or" : "and");
    if(expr.has_operands())
      for(exprt &op : expr.operands())
        nnf(op, negate);
  }
  else if(id == "typecast")
  {
    assert(expr.operands().size() == 1);
    const irep_idt &op_type = expr.op0().type().id();
    if(op_type == "unsignedbv" || op_type == "signedbv")
    {
      // (bool)x is x != 0
      equality_exprt equality(expr.op0(), gen_zero(expr.op0().type()));
      // The equality with 0 is the opposite of what the cast means, hence the inverted flag:
      // without negation (bool)x ends up as x notequal 0.
      nnf(equality, !negate);
      expr.swap(equality);
    }
    else if(negate)
      expr.make_not();
  }
  else if(id == "<=" || id == "<")
  {
    if(negate)
    {
      expr.id(id == "<=" ? "<" : "<=");
      std::swap(expr.op0(), expr.op1());
    }
  }
  else if(id == ">=" || id == ">")
  {
    // a >= b is b <= a, and its negation a < b
    if(negate)
      expr.id(id == ">=" ? "<" : "<=");
    else
    {
      expr.id(id == ">=" ? "<=" : "<");
      std::swap(expr.op0(), expr.op1());
    }
  }
  else if(id == "=")
  {
    if(negate)
      expr.id("notequal");
  }
  else if(id == "notequal")
  {
    if(negate)
      expr.id("=");
  }
  else if(negate)
    expr.make_not();
}

// Answers whether expr holds in the states the set describes, as true, false or unknown. It must
// see the same normal form as strengthen(), or a condition just added might not be recognised.
tvt invariant_sett::implies(const exprt &expr) const
{
  exprt tmp(expr);
  nnf(tmp, false);
  return implies_rec(tmp);
}

// the three-valued conjunction
static tvt tv_and(tvt a, tvt b)
{
  if(a.is_false() || b.is_false())
    return tvt(false);
  if(a.is_true() && b.is_true())
    return tvt(true);
  return tvt::unknown();
}

tvt invariant_sett::implies_rec(const exprt &expr) const
{
  if(expr.type().id() != "bool")
    throw "implies: non-Boolean expression";

  if(false_flag || expr.is_true())
    return tvt(true);

  const irep_idt &id = expr.id();

  if(id == "not")
    return tvt::unknown();

  if(id == "and")
  {
    // An operand that is false also ends in unknown here, so a caller may act on true but must not
    // read unknown as possible.
    for(const exprt &op : expr.operands())
      if(!implies_rec(op).is_true())
        return tvt::unknown();
    return tvt(true);
  }

  if(id == "or")
  {
    // Each side is tried by itself, so x <= 3 || x > 3 stays unknown when nothing is known about
    // x.
    for(const exprt &op : expr.operands())
      if(implies_rec(op).is_true())
        return tvt(true);
    return tvt::unknown();
  }

  if(id == "<=" || id == "<" || id == "=" || id == "notequal")
  {
    assert(expr.operands().size() == 2);

    unsigned a, b;
    if(get_object(expr.op0(), a) || get_object(expr.op1(), b))
      return tvt::unknown();

    const unsigned_pairt p(a, b);

    if(id == "=")
      return is_eq(p);
    if(id == "notequal")
      return !is_eq(p);

    // a < b holds when a <= b and a != b both do, which matches the two facts strengthen_rec()
    // stores.
    tvt r = id == "<=" ? is_le(p) : tv_and(is_le(p), !is_eq(p));
    if(!r.is_unknown())
      return r;

    // The stored facts do not decide, so the intervals are compared: x in [0,3] and y in [5,9]
    // give x < y true and y <= x false. When they only touch, as [0,3] and [3,9] do, x <= y is
    // true but x < y stays unknown.
    boundst b0, b1;
    get_bounds(a, b0);
    get_bounds(b, b1);

    if(id == "<=")
    {
      if(b0.has_upper && b1.has_lower && b0.upper <= b1.lower)
        return tvt(true);
      if(b0.has_lower && b1.has_upper && b0.lower > b1.upper)
        return tvt(false);
    }
    else
    {
      if(b1.has_upper && b0.has_lower && b1.upper <= b0.lower)
        return tvt(false);
      if(b1.has_lower && b0.has_upper && b1.lower > b0.upper)
        return tvt(true);
    }
    return tvt::unknown();
  }

  return tvt::unknown();
}

/*******************************************************************\
 Output
\*******************************************************************/

void invariant_sett::output(const irep_idt &identifier, std::ostream &out) const
{
  if(false_flag)
  {
    out << "FALSE\n";
    return;
  }

  for(unsigned i = 0; i < eq_classes.size(); i++)
  {
    // A class is printed once, when the walk meets its root, and a class of one member has no
    // equality to show.
    if(!eq_classes.nodes[i].is_root || eq_classes.nodes[i].count < 2)
      continue;
    bool first = true;
    for(unsigned j = 0; j < eq_classes.size(); j++)
      if(eq_classes.find(j) == i)
      {
        out << (first ? "" : " = ") << to_string(j, identifier);
        first = false;
      }
    out << "\n";
  }

  for(const auto &entry : bounds_map)
    out << to_string(entry.first, identifier) << " in " << entry.second << "\n";

  for(const unsigned_pairt &p : le_pairs)
    out << to_string(p.first, identifier) << " <= " << to_string(p.second, identifier) << "\n";

  for(const unsigned_pairt &p : ne_pairs)
    out << to_string(p.first, identifier) << " != " << to_string(p.second, identifier) << "\n";
}
