/*******************************************************************\
 The C printer, layouts: the pieces of a printed text and the loop
 that prints them, and the entry points built on it.
\*******************************************************************/
#include <typeinfo>

#include "expr2c.h"
#include "expr2c_class.h"

namespace
{

// Past this many layouts of a derived printer printed one inside the
// other (each through its virtual operations, on the stack), the parts
// print in the fallback form.
const unsigned max_nesting = 1000;

} // namespace

void expr2ct::layoutt::text(std::string text)
{
  items->push_back({itemt::TEXT, 0, nullptr, c_qualifierst(), std::move(text)});
}

// The piece keeps the address of the expression, not a copy, so the tree must stay alive and in
// place until the layout is printed. The same holds for types and statements.
void expr2ct::layoutt::expr(const exprt &expr)
{
  items->push_back({itemt::EXPR, 0, &expr, c_qualifierst(), std::string()});
}

// The bound is stored in the piece's number; print() compares it with the precedence that the
// conversion reports and adds parentheses when that is lower.
void expr2ct::layoutt::expr(const exprt &expr, unsigned parenthesise_below)
{
  items->push_back(
    {itemt::EXPR_PRECEDENCE, parenthesise_below, &expr, c_qualifierst(), std::string()});
}

void expr2ct::layoutt::type(const typet &type)
{
  items->push_back({itemt::TYPE, 0, &type, c_qualifierst(), std::string()});
}

void expr2ct::layoutt::type(const typet &type, const c_qualifierst &qualifiers)
{
  items->push_back({itemt::TYPE_QUALIFIED, 0, &type, qualifiers, std::string()});
}

void expr2ct::layoutt::code(const codet &code, unsigned indent)
{
  items->push_back({itemt::CODE, indent, &code, c_qualifierst(), std::string()});
}

void expr2ct::layoutt::block(const codet &code, unsigned indent)
{
  items->push_back({itemt::BLOCK, indent, &code, c_qualifierst(), std::string()});
}

// The piece refers to its function by index, so it is added first, while the size of the vector is
// still the index the function will get: with three actions stored, the piece carries 3 and the
// function lands at position 3.
void expr2ct::layoutt::action(std::function<void(std::string &)> action)
{
  items->push_back({itemt::ACTION, static_cast<unsigned>(actions->size()), nullptr, c_qualifierst(),
                    std::string()});
  actions->push_back(std::move(action));
}

// Cuts the vectors back only to where this layout starts, so the pieces of layouts below it in the
// same vectors stay.
void expr2ct::layoutt::clear()
{
  items->resize(begin);
  actions->resize(actions_begin);
  same = nullptr;
}

bool expr2ct::prints_parts_itself() const
{
  // A negative value means not yet determined. typeid looks at the dynamic type, so an object of a
  // derived printer gives false here, and the answer is kept for later calls.
  if(parts_itself < 0)
    parts_itself = typeid(*this) == typeid(expr2ct);
  return parts_itself != 0;
}

// In a plain expr2ct each part is planned as a further range of pieces and pushed as a frame, so
// deep trees grow the vectors instead of the call stack. A derived printer returns finished text
// for expressions, types and statements, which may lead back into this function. On return the
// layout's pieces have been removed from the vectors.
std::string expr2ct::print(layoutt &layout)
{
  const bool itself = prints_parts_itself();

  // Counts the calls of print() now running on this printer; the destructor lowers the count even
  // when a conversion throws.
  struct nestingt
  {
    unsigned &count;
    explicit nestingt(unsigned &_count): count(_count) { count++; }
    ~nestingt() { count--; }
  } nested(nesting);
  // The count already includes this call, so 1000 nested calls still use the virtual operations
  // and the next one falls back.
  const bool too_deep = !itself && nesting > max_nesting;

  // The layouts being printed, one above the other in the vectors of
  // the first: a frame is the range of pieces of one, and the next one
  // to print.
  struct framet
  {
    std::size_t begin, next, end, actions_begin;
    bool close_parenthesis;
  };

  std::vector<layoutt::itemt> &items = *layout.items;
  std::vector<std::function<void(std::string &)>> &actions = *layout.actions;

  std::string out;
  std::vector<framet> stack;
  stack.push_back({layout.begin, layout.begin, items.size(), layout.actions_begin, false});

  while(!stack.empty())
  {
    framet &frame = stack.back();

    if(frame.next == frame.end)
    {
      // Reached only after the part's pieces, and the parts nested in them, have been printed, so
      // the parenthesis closes the whole part.
      if(frame.close_parenthesis)
        out += ')';
      // the pieces of the layouts above this one are gone already
      items.resize(frame.begin);
      actions.resize(frame.actions_begin);
      stack.pop_back();
      continue;
    }

    // the planning below adds to the vectors, so the piece is copied
    const layoutt::itemt item = items[frame.next++];
    // The part's pieces go behind those already in the vectors; the frame pushed below covers them
    // from part.begin to the new end.
    layoutt part(layout);
    bool close_parenthesis = false;

    switch(item.kind)
    {
    case layoutt::itemt::TEXT: out += item.text; continue;

    // The action gets the whole text printed so far, not just that of its own layout, and runs in
    // its turn among the pieces.
    case layoutt::itemt::ACTION: actions[item.number](out); continue;

    case layoutt::itemt::EXPR:
    case layoutt::itemt::EXPR_PRECEDENCE:
    {
      const exprt &expr = static_cast<const exprt &>(*item.tree);
      // No unsigned precedence is below 0, so a plain expression piece never gets parentheses.
      const unsigned bound = item.kind == layoutt::itemt::EXPR ? 0 : item.number;
      unsigned precedence = PREC_ATOM;

      if(itself)
        convert(part, expr, precedence);
      else
      {
        // Here the text is complete at once, so both parentheses can be added together and no
        // frame is needed.
        std::string text;
        if(too_deep)
          text = convert_norep(expr, precedence);
        else if(item.kind == layoutt::itemt::EXPR)
          text = convert(expr);
        else
          text = convert(expr, precedence);

        if(precedence < bound)
          out += "(" + text + ")";
        else
          out += text;
        continue;
      }

      // Planning has set the precedence before any of the part's text is out, so the opening
      // parenthesis can go first and the closing one waits in the frame. A part of precedence 3
      // under a bound of 5 prints as "(", its pieces, then ")".
      if(precedence < bound)
      {
        out += '(';
        close_parenthesis = true;
      }
      break;
    }

    case layoutt::itemt::TYPE:
    case layoutt::itemt::TYPE_QUALIFIED:
    {
      const typet &type = static_cast<const typet &>(*item.tree);
      // A plain type piece carries default qualifiers, so both kinds can share this call; only a
      // derived printer needs to tell them apart, to go through the matching operation.
      if(itself)
        convert_rec(part, type, item.qualifiers);
      else
      {
        if(too_deep)
          out += norep_text(type);
        else if(item.kind == layoutt::itemt::TYPE)
          out += convert(type);
        else
          out += convert_rec(type, item.qualifiers);
        continue;
      }
      break;
    }

    case layoutt::itemt::CODE:
    {
      const codet &code = static_cast<const codet &>(*item.tree);
      if(itself)
        convert_code(part, code, item.number);
      else
      {
        out += too_deep ? norep_text(code) : convert_code(code, item.number);
        continue;
      }
      break;
    }

    // Blocks are laid out as a frame whatever the printer; there is no separate path for derived
    // ones.
    case layoutt::itemt::BLOCK:
      convert_code_block(part, static_cast<const codet &>(*item.tree), item.number);
      break;
    }

    // the frame reference is not used past this point: the push may
    // move the frames
    stack.push_back({part.begin, part.begin, items.size(), part.actions_begin, close_parenthesis});
  }

  return out;
}

// Runs a planning method on a fresh layout and prints the result. The parameter types and the
// value types are separate packs because they need not be identical; forwarding keeps an lvalue
// such as precedence a reference, so the caller sees what the method sets.
template<typename... argsT, typename... valuesT>
std::string expr2ct::print_from(void (expr2ct::*lay_out)(layoutt &, argsT...), valuesT &&...values)
{
  layoutt layout;
  (this->*lay_out)(layout, std::forward<valuesT>(values)...);
  return print(layout);
}

/*******************************************************************\
 Entry points
\*******************************************************************/

std::string expr2c(const exprt &expr, const namespacet &ns)
{
  expr2ct expr2c(ns);
  // Must see the whole expression before the conversion starts.
  expr2c.get_shorthands(expr);
  return expr2c.convert(expr);
}

bool expr2c_has_form(const exprt &expr)
{
  return expr2ct::has_form(expr);
}

std::string type2c(const typet &type, const namespacet &ns)
{
  expr2ct expr2c(ns);
  return expr2c.convert_rec(type, c_qualifierst());
}

std::string expr2ct::convert(const typet &src)
{
  return convert_rec(src, c_qualifierst());
}

std::string expr2ct::convert(const exprt &src)
{
  unsigned precedence;
  return convert(src, precedence);
}

std::string expr2ct::convert_code(const codet &src)
{
  return convert_code(src, 2);
}

std::string expr2ct::convert(const exprt &src, unsigned &precedence)
{
  // Of the overloads of convert, the parameter type of print_from picks the one that takes a
  // layout first and returns nothing; the wrappers below rely on the same choice.
  return print_from(&expr2ct::convert, src, precedence);
}

std::string expr2ct::convert_rec(const typet &src, const c_qualifierst &qualifiers)
{
  return print_from(&expr2ct::convert_rec, src, qualifiers);
}

std::string expr2ct::convert_code(const codet &src, unsigned indent)
{
  return print_from(&expr2ct::convert_code, src, indent);
}

std::string expr2ct::convert_symbol(const exprt &src, unsigned &precedence)
{
  return print_from(&expr2ct::convert_symbol, src, precedence);
}

std::string expr2ct::convert_constant(const exprt &src, unsigned &precedence)
{
  return print_from(&expr2ct::convert_constant, src, precedence);
}

std::string expr2ct::convert_struct(const exprt &src, unsigned &precedence)
{
  return print_from(&expr2ct::convert_struct, src, precedence);
}
