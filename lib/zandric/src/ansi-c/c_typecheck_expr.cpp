/*******************************************************************\
 The C type checker: expression dispatch, identifiers, integer
 literals, constants, and the boolean, arithmetic, pointer,
 relational, conditional and access operators.
\*******************************************************************/
#include "c_typecheck_base.h"

#include <cassert>
#include <cctype>

#include <util/arith_tools.h>
#include <util/base_type.h>
#include <util/config.h>
#include <util/expr_util.h>
#include <util/simplify_expr.h>
#include <util/std_types.h>

#include "c_types.h"
#include "string_constant.h"

void c_typecheck_baset::typecheck_expr(exprt &expr)
{
  if(expr.id()=="already_typechecked")
  {
    assert(expr.operands().size()==1);
    exprt tmp;
    tmp.swap(expr.op0());
    expr.swap(tmp);
    return;
  }

  typecheck_expr_operands(expr);
  typecheck_expr_main(expr);
}

void c_typecheck_baset::typecheck_expr_operands(exprt &expr)
{
  if(expr.id()=="sideeffect" && expr.get("statement")=="function_call")
  {
    // the function is left to the call's own check
    assert(expr.operands().size()==2);
    typecheck_expr(expr.op1());
  }
  else if(expr.id()=="sideeffect" && expr.get("statement")=="statement_expression")
  {
    if(!expr.operands().empty())
    {
      assert(expr.op0().id()=="code");
      typecheck_code(to_code(expr.op0()));
    }
  }
  else if(expr.has_operands())
  {
    for(auto &op : expr.operands())
      typecheck_expr(op);
  }
}

void c_typecheck_baset::typecheck_expr_main(exprt &expr)
{
  const irep_idt &id=expr.id();

  if(id=="sideeffect")
    typecheck_expr_side_effect(to_side_effect_expr(expr));
  else if(id=="constant")
    typecheck_expr_constant(expr);
  else if(id=="infinity")
  {
  }
  else if(id=="symbol")
    typecheck_expr_symbol(expr);
  else if(id=="unary+" || id=="unary-" || id=="bitnot")
    typecheck_expr_unary_arithmetic(expr);
  else if(id=="not")
    typecheck_expr_unary_boolean(expr);
  else if(id=="and" || id=="or")
    typecheck_expr_binary_boolean(expr);
  else if(id=="address_of")
    typecheck_expr_address_of(expr);
  else if(id=="dereference")
    typecheck_expr_dereference(expr);
  else if(id=="member")
    typecheck_expr_member(expr);
  else if(id=="ptrmember")
    typecheck_expr_ptrmember(expr);
  else if(id=="=" || id=="notequal" || id=="<" || id=="<=" || id==">" || id==">=")
    typecheck_expr_rel(expr);
  else if(id=="index")
    typecheck_expr_index(expr);
  else if(id=="typecast")
    typecheck_expr_typecast(expr);
  else if(id=="sizeof")
    typecheck_expr_sizeof(expr);
  else if(id=="+" || id=="-" || id=="*" || id=="/" || id=="mod" || id=="shl" || id=="shr" ||
          id=="bitand" || id=="bitxor" || id=="bitor")
    typecheck_expr_binary_arithmetic(expr);
  else if(id=="comma")
    typecheck_expr_comma(expr);
  else if(id=="if")
    typecheck_expr_trinary(expr);
  else if(id=="code")
    typecheck_code(to_code(expr));
  else if(id=="builtin_va_arg")
    typecheck_expr_builtin_va_arg(expr);
  else if(id=="builtin_offsetof")
    typecheck_expr_builtin_offsetof(expr);
  else if(id=="string-constant" || id=="arguments")
  {
  }
  else if(id=="designated_initializer" || id=="designated_list")
  {
    // the initializer code resolves the designators
    expr.type()=typet("empty");
  }
  else
    error_at(expr, "unexpected expression: "+expr.pretty());
}

static bool has_prefix(const std::string &s, const std::string &prefix)
{
  return s.compare(0, prefix.size(), prefix)==0;
}

void c_typecheck_baset::typecheck_expr_symbol(exprt &expr)
{
  replace_symbol(expr);
  const irep_idt identifier=expr.get("identifier");

  const symbolt *symbol_ptr;
  if(lookup(identifier, symbol_ptr))
    error_at(expr, "failed to find symbol `"+identifier.as_string()+"'");
  const symbolt &symbol=*symbol_ptr;

  if(symbol.is_type)
    error_at(expr, "did not expect a type symbol here, but got `"+
                   symbol.display_name().as_string()+"'");

  const locationt location=expr.location();
  exprt result;

  if(symbol.is_macro)
    result=symbol.value;
  else if(has_prefix(identifier.as_string(), "c::__ZANDRIC_constant_infinity"))
    result=exprt("infinity", symbol.type);
  else if(identifier=="c::__func__")
  {
    // the name of the function in which the expression stands
    string_constantt s;
    s.set_value(location.get_function());
    result.swap(s);
  }
  else
  {
    result=symbol_expr(symbol);
    if(symbol.lvalue)
      result.set("#lvalue", true);

    if(symbol.type.id()=="code")
    {
      // a function designator stands for the function's address
      if(location.is_not_nil())
        result.location()=location;
      exprt address("address_of", pointer_typet(symbol.type));
      address.set("#implicit", true);
      address.move_to_operands(result);
      result.swap(address);
    }
  }

  if(location.is_not_nil())
    result.location()=location;
  expr.swap(result);
}

void c_typecheck_baset::typecheck_expr_constant(exprt &expr)
{
  const typet &type=expr.type();
  if(type.id()!="integer")
    return;

  const std::string &text=expr.get_string("value");
  if(!text.empty() && text[0]=='-')
    throw "unexpected value";

  std::size_t digits=0;
  while(digits<text.size() && isdigit(static_cast<unsigned char>(text[digits])))
    digits++;
  const mp_integer value=digits==0?mp_integer(0):string2integer(text.substr(0, digits), 10);

  const configt::ansi_ct &c=config.ansi_c;
  const std::string &width_text=type.get_string("#width");
  unsigned min_width;
  if(width_text.empty())
    min_width=c.int_width;
  else if(width_text=="long")
    min_width=c.long_int_width;
  else if(width_text=="longlong")
    min_width=c.long_long_int_width;
  else
  {
    unsigned bits=0;
    bool numeric=!width_text.empty() && width_text.size()<=3;
    for(char ch : width_text)
    {
      if(!isdigit(static_cast<unsigned char>(ch)))
        numeric=false;
      else
        bits=bits*10+(ch-'0');
    }
    if(!numeric || width_text[0]=='0' || !((bits>=1 && bits<=64) || bits==128))
      error_at(expr, "unknown width: "+width_text);
    min_width=bits;
  }

  const bool is_unsigned=type.get_bool("#unsigned");
  const bool hex_or_oct=expr.get_bool("#hex_or_oct");

  // the first kind that holds the value, in C's order of kinds
  struct kindt
  {
    unsigned width;
    bool is_signed;
  };
  const kindt kinds[]={
    {c.int_width, true}, {c.int_width, false},
    {c.long_int_width, true}, {c.long_int_width, false},
    {c.long_long_int_width, true}, {c.long_long_int_width, false},
  };

  typet result_type;
  result_type.make_nil();
  for(const kindt &kind : kinds)
  {
    if(kind.width<min_width)
      continue;
    if(kind.is_signed)
    {
      if(!is_unsigned && value<power(2, kind.width-1))
      {
        result_type=signedbv_typet(kind.width);
        break;
      }
    }
    else if((is_unsigned || hex_or_oct) && value<power(2, kind.width))
    {
      result_type=unsignedbv_typet(kind.width);
      break;
    }
  }

  if(result_type.is_nil())
    error_at(expr, "constant "+integer2string(value)+" does not fit any scalar type");

  const locationt location=expr.location();
  const irep_idt cformat=expr.get("#cformat");
  exprt result=from_integer(value, result_type);
  if(location.is_not_nil())
    result.location()=location;
  if(!cformat.empty())
    result.set("#cformat", cformat);
  expr.swap(result);
}

void c_typecheck_baset::typecheck_expr_comma(exprt &expr)
{
  if(expr.operands().size()!=2)
    error_at(expr, "operator `"+expr.id_string()+"' expects two operands");

  expr.type()=expr.op1().type();
  if(expr.op1().get_bool("#lvalue"))
    expr.set("#lvalue", true);
}

void c_typecheck_baset::make_constant(exprt &expr)
{
  make_constant_rec(expr);
  base_type(expr, *this);
  simplify(expr);

  if(!expr.is_constant() && expr.id()!="infinity")
    error_at(expr, "expected constant expression, but got `"+to_string(expr)+"'");
}

void c_typecheck_baset::make_constant_index(exprt &expr)
{
  make_constant(expr);
  if(expr.id()=="infinity")
    return;

  make_index_type(expr);
  simplify(expr);

  if(!expr.is_constant())
    error_at(expr, "conversion to integer failed");
}

void c_typecheck_baset::make_constant_rec(exprt &)
{
}

void c_typecheck_baset::make_index_type(exprt &expr)
{
  const typet full_type=follow(expr.type());
  const irep_idt &id=full_type.id();

  if(id=="bool")
    expr.make_typecast(index_type());
  else if(id=="unsignedbv")
  {
    if(bv_width(expr.type())!=config.ansi_c.int_width)
      expr.make_typecast(uint_type());
  }
  else if(id=="signedbv" || id=="c_enum" || id=="incomplete_c_enum")
  {
    if(full_type!=index_type())
      expr.make_typecast(index_type());
  }
  else
    error_at(expr, "expected integer type, but got `"+to_string(full_type)+"'");
}

/*******************************************************************\
 Operators
\*******************************************************************/

void c_typecheck_baset::typecheck_expr_unary_boolean(exprt &expr)
{
  if(expr.operands().size()!=1)
    error_at(expr, "operator `"+expr.id_string()+"' expects one operand");

  implicit_typecast_bool(expr.op0());
  expr.type()=typet("bool");
}

void c_typecheck_baset::typecheck_expr_binary_boolean(exprt &expr)
{
  if(expr.operands().size()!=2)
    error_at(expr, "operator `"+expr.id_string()+"' expects two operands");

  implicit_typecast_bool(expr.op0());
  implicit_typecast_bool(expr.op1());
  expr.type()=typet("bool");
}

void c_typecheck_baset::typecheck_expr_unary_arithmetic(exprt &expr)
{
  if(expr.operands().size()!=1)
    error_at(expr, "operator `"+expr.id_string()+"' expects one operand");

  exprt &operand=expr.op0();
  implicit_typecast_arithmetic(operand);

  if(!is_number(operand.type()))
    error_at(expr, "operator `"+expr.id_string()+"' not defined for type `"+
                   to_string(operand.type())+"'");

  expr.type()=operand.type();
}

void c_typecheck_baset::typecheck_expr_binary_arithmetic(exprt &expr)
{
  if(expr.operands().size()!=2)
    error_at(expr, "operator `"+expr.id_string()+"' expects two operands");

  exprt &op0=expr.op0();
  exprt &op1=expr.op1();
  const typet o_type0=follow(op0.type());
  const typet o_type1=follow(op1.type());
  const irep_idt id=expr.id();

  if(id=="shl" || id=="shr")
  {
    // the operands of a shift are promoted each on its own
    implicit_typecast_arithmetic(op0);
    implicit_typecast_arithmetic(op1);

    if(is_number(op0.type()) && is_number(op1.type()))
    {
      expr.type()=op0.type();
      if(id=="shr")
      {
        const irep_idt &type_id=follow(op0.type()).id();
        if(type_id=="unsignedbv")
          expr.id("lshr");
        else if(type_id=="signedbv")
          expr.id("ashr");
      }
      return;
    }
  }
  else
  {
    implicit_typecast_arithmetic(op0, op1);
    const typet type0=follow(op0.type());
    const typet type1=follow(op1.type());

    if(id=="+" || id=="-" || id=="*" || id=="/")
    {
      if(type0.id()=="pointer" || type1.id()=="pointer")
      {
        typecheck_expr_pointer_arithmetic(expr);
        return;
      }
      if(type0==type1 && is_number(type0))
      {
        expr.type()=type0;
        return;
      }
    }
    else if(id=="mod")
    {
      if(type0==type1 && (type0.id()=="signedbv" || type0.id()=="unsignedbv"))
      {
        expr.type()=type0;
        return;
      }
    }
    else if(type0==type1 && is_number(type0))
    {
      // bitand, bitxor, bitor
      expr.type()=type0;
      return;
    }
  }

  error_at(expr, "operator `"+id.as_string()+"' not defined for types `"+to_string(o_type0)+
                 "' and `"+to_string(o_type1)+"'");
}

void c_typecheck_baset::typecheck_expr_pointer_arithmetic(exprt &expr)
{
  exprt &op0=expr.op0();
  exprt &op1=expr.op1();
  const typet type0=op0.type();
  const typet type1=op1.type();

  const irep_idt &statement=expr.get("statement");
  const bool is_side_effect=expr.id()=="sideeffect";
  const bool is_sub=expr.id()=="-" || (is_side_effect && statement=="assign-");
  const bool is_add=expr.id()=="+" || (is_side_effect && statement=="assign+");

  if(is_sub && type0.id()=="pointer")
  {
    if(type1.id()=="pointer")
      expr.type()=signedbv_typet(config.ansi_c.pointer_diff_width);
    else
    {
      make_index_type(op1);
      expr.type()=type0;
    }
    return;
  }

  if(is_add && (type0.id()=="pointer" || type1.id()=="pointer"))
  {
    // the operands keep their order: 1+p stays 1+p
    bool left_is_pointer=type0.id()=="pointer";
    make_index_type(left_is_pointer?op1:op0);
    expr.type()=left_is_pointer?type0:type1;
    return;
  }

  error_at(expr, "operator `"+expr.id_string()+"' not defined for types `"+to_string(type0)+
                 "' and `"+to_string(type1)+"'");
}

void c_typecheck_baset::typecheck_expr_rel(exprt &expr)
{
  expr.type()=typet("bool");

  if(expr.operands().size()!=2)
    error_at(expr, "operator `"+expr.id_string()+"' expects two operands");

  exprt &op0=expr.op0();
  exprt &op1=expr.op1();
  const typet o_type0=op0.type();
  const typet o_type1=op1.type();

  if(expr.id()=="=" || expr.id()=="notequal")
  {
    // operands of one and the same type are compared as they are
    const typet &final0=follow(o_type0);
    const irep_idt &final_id=final0.id();
    if(final0==follow(o_type1) && final_id!="array" && final_id!="incomplete_array" &&
       final_id!="incomplete_struct")
    {
      adjust_float_rel(expr);
      return;
    }
  }

  implicit_typecast_arithmetic(op0, op1);
  const typet type0=op0.type();
  const typet type1=op1.type();
  const bool pointer0=type0.id()=="pointer";
  const bool pointer1=type1.id()=="pointer";

  auto null_pointer=[](const typet &type) {
    exprt result("constant", type);
    result.set("value", "NULL");
    return result;
  };

  if(type0==type1)
  {
    if(is_number(type0))
    {
      adjust_float_rel(expr);
      return;
    }
    if(pointer0)
      return;
  }
  else if(pointer0 && op1.is_zero())
  {
    op1=null_pointer(type0);
    return;
  }
  else if(pointer1 && op0.is_zero())
  {
    op0=null_pointer(type1);
    return;
  }
  else if(pointer0 && is_number(type1))
  {
    op1.make_typecast(type0);
    return;
  }
  else if(pointer1 && is_number(type0))
  {
    op0.make_typecast(type1);
    return;
  }
  else if(pointer0 && pointer1)
  {
    op1.make_typecast(type0);
    return;
  }

  error_at(expr, "operator `"+expr.id_string()+"' not defined for types `"+
                 to_string(o_type0)+"' and `"+to_string(o_type1)+"'");
}

void c_typecheck_baset::adjust_float_rel(exprt &expr)
{
  assert(expr.operands().size()==2);

  if(follow(expr.op0().type()).id()!="floatbv")
    return;

  if(expr.id()=="=")
    expr.id("ieee_float_equal");
  else if(expr.id()=="notequal")
    expr.id("ieee_float_notequal");
}

void c_typecheck_baset::typecheck_expr_trinary(exprt &expr)
{
  if(expr.operands().size()!=3)
    error_at(expr, "Boolean operator ?: expects three operands");

  exprt &op1=expr.op1();
  exprt &op2=expr.op2();
  const typet o_type1=op1.type();
  const typet o_type2=op2.type();

  implicit_typecast_bool(expr.op0());
  implicit_typecast_arithmetic(op1, op2);

  if(op1.type().id()=="pointer" && op2.type().id()!="pointer")
    implicit_typecast(op2, op1.type());
  else if(op2.type().id()=="pointer" && op1.type().id()!="pointer")
    implicit_typecast(op1, op2.type());

  if(op1.type().id()=="pointer" && op2.type().id()=="pointer" && op1.type()!=op2.type())
  {
    // pointers of different types meet as void *
    const typet void_pointer=pointer_typet(typet("empty"));
    implicit_typecast(op1, void_pointer);
    implicit_typecast(op2, void_pointer);
  }

  if(op1.type()==op2.type())
    expr.type()=op1.type();
  else if(op1.type().id()=="empty" || op2.type().id()=="empty")
    expr.type()=typet("empty");
  else
    error_at(expr, "operator ?: not defined for types `"+to_string(o_type1)+"' and `"+
                   to_string(o_type2)+"'");
}

/*******************************************************************\
 Access operators
\*******************************************************************/

static bool is_array_or_pointer(const typet &type)
{
  return type.id()=="array" || type.id()=="incomplete_array" || type.id()=="pointer";
}

void c_typecheck_baset::typecheck_expr_index(exprt &expr)
{
  if(expr.operands().size()!=2)
    error_at(expr, "operator `"+expr.id_string()+"' expects two operands");

  // i[a] is a[i]
  if(!is_array_or_pointer(follow(expr.op0().type())) &&
     is_array_or_pointer(follow(expr.op1().type())))
    expr.op0().swap(expr.op1());

  make_index_type(expr.op1());

  const typet final_array_type=follow(expr.op0().type());

  if(final_array_type.id()=="array" || final_array_type.id()=="incomplete_array")
  {
    if(expr.op0().get_bool("#lvalue"))
      expr.set("#lvalue", true);
  }
  else if(final_array_type.id()=="pointer")
  {
    // p[i] is *(p+i)
    exprt addition("+", expr.op0().type());
    addition.operands().swap(expr.operands());
    expr.move_to_operands(addition);
    expr.id("dereference");
    expr.set("#lvalue", true);
  }
  else
    error_at(expr, "operator [] must take array or pointer but got `"+
                   to_string(expr.op0().type())+"'");

  expr.type()=final_array_type.subtype();
}

void c_typecheck_baset::typecheck_expr_member(exprt &expr)
{
  if(expr.operands().size()!=1)
    error_at(expr, "member operator expects one operand");

  const exprt &op0=expr.op0();
  typet type=op0.type();
  follow_symbol(type);

  if(type.id()=="incomplete_struct")
    error_at(expr, "member operator got incomplete structure type on left hand side");

  if(type.id()!="struct" && type.id()!="union" && type.id()!="class")
    error_at(expr, "member operator requires structure type on left hand side but got `"+
                   to_string(type)+"'");

  const irep_idt &component_name=expr.get("component_name");

  for(const auto &component : to_struct_union_type(type).components())
  {
    if(component.get_name()!=component_name)
      continue;

    const irep_idt &access=component.get("access");
    if(access=="private")
      error_at(expr, "member `"+component_name.as_string()+"' is "+access.as_string());

    expr.type()=component.type();
    if(op0.get_bool("#lvalue"))
      expr.set("#lvalue", true);
    if(op0.get_bool("#constant"))
      expr.set("#constant", true);
    const irep_idt &identifier=component.get("#identifier");
    if(!identifier.empty())
      expr.set("#identifier", identifier);
    return;
  }

  error_at(expr, "member `"+component_name.as_string()+"' not found");
}

void c_typecheck_baset::typecheck_expr_ptrmember(exprt &expr)
{
  if(expr.operands().size()!=1)
    error_at(expr, "ptrmember operator expects one operand");

  const irep_idt &type_id=follow(expr.op0().type()).id();
  if(type_id!="pointer" && type_id!="array")
    error_at(expr, "ptrmember operator requires pointer type on left hand side, but got `"+
                   to_string(expr.op0().type())+"'");

  // p->x is (*p).x
  exprt dereference("dereference");
  dereference.move_to_operands(expr.op0());
  if(expr.location().is_not_nil())
    dereference.location()=expr.location();
  typecheck_expr_dereference(dereference);

  expr.op0().swap(dereference);
  expr.id("member");
  typecheck_expr_member(expr);
}

void c_typecheck_baset::typecheck_expr_dereference(exprt &expr)
{
  if(expr.operands().size()!=1)
    error_at(expr, "unary operator * expects one operand");

  const typet op_type=follow(expr.op0().type());

  if(op_type.id()=="array" || op_type.id()=="incomplete_array")
  {
    // *a is a[0]
    expr.id("index");
    expr.type()=op_type.subtype();
    expr.copy_to_operands(gen_zero(index_type()));
  }
  else if(op_type.id()=="pointer")
  {
    if(op_type.subtype().id()=="empty")
      error_at(expr, "operand of unary * is a void * pointer");
    expr.type()=op_type.subtype();
  }
  else
    error_at(expr, "operand of unary * `"+to_string(expr.op0())+"' is not a pointer");

  expr.set("#lvalue", true);
  typecheck_expr_function_identifier(expr);
}

void c_typecheck_baset::typecheck_expr_address_of(exprt &expr)
{
  if(expr.operands().size()!=1)
    error_at(expr, "unary operator & expects one operand");

  exprt &op=expr.op0();

  // &f of a function f is the address that f already stands for
  if(op.id()=="address_of" && op.get_bool("#implicit") && op.operands().size()==1 &&
     op.op0().id()=="symbol" && op.op0().type().id()=="code")
  {
    exprt tmp;
    tmp.swap(op);
    tmp.remove("#implicit");
    expr.swap(tmp);
    return;
  }

  expr.type()=typet("pointer");

  if(op.type().id()!="code" && !op.get_bool("#lvalue"))
    error_at(expr, "address_of error: `"+to_string(op)+"' not an lvalue");

  const typet op_type=follow(op.type());
  if(op_type.id()=="array")
  {
    // &a of an array is &a[0]
    index_exprt index(op, gen_zero(index_type()), op_type.subtype());
    if(expr.location().is_not_nil())
      index.location()=expr.location();
    op.swap(index);
  }

  expr.type().subtype()=op.type();
}

void c_typecheck_baset::typecheck_expr_function_identifier(exprt &expr)
{
  if(expr.type().id()!="code")
    return;

  exprt address("address_of", pointer_typet(expr.type()));
  address.set("#implicit", true);
  if(expr.location().is_not_nil())
    address.location()=expr.location();
  address.move_to_operands(expr);
  expr.swap(address);
}
