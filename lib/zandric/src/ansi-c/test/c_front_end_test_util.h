/*******************************************************************\
 Helpers shared by the C front-end tests: the tests' recording message
 handler, and a guard that restores the target configuration.
\*******************************************************************/
#ifndef ZANDRIC_ANSI_C_TEST_C_FRONT_END_TEST_UTIL_H
#define ZANDRIC_ANSI_C_TEST_C_FRONT_END_TEST_UTIL_H

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <util/config.h>
#include <util/context.h>
#include <util/message.h>

#include <testing/recording_handler.h>
#include <testing/saved_config.h>

// applies the 32-bit preset with IEEE floating point and restores the
// configuration at the end of the test
class config_guardt: public saved_configt
{
public:
  config_guardt()
  {
    config.ansi_c.set_32();
    config.ansi_c.use_fixed_for_float = false;
    config.ansi_c.char_is_unsigned = false;
  }
};

// the symbol of that name, or (with a test failure) an empty one
inline const symbolt &lookup_symbol(const contextt &context, const std::string &name)
{
  auto it = context.symbols.find(name);
  if(it == context.symbols.end())
  {
    ADD_FAILURE() << "no symbol " << name;
    static const symbolt none;
    return none;
  }
  return it->second;
}

#endif
