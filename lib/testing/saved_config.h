// The target configuration (the global config.ansi_c that the C front end,
// the simplifier and the analyses read) as it was when the object was
// made, put back when it ends: a fixture that sets the target holds one, so
// that no test finds the widths that another one set before it.
#ifndef VELMIRA_TESTING_SAVED_CONFIG_H
#define VELMIRA_TESTING_SAVED_CONFIG_H

#include <util/config.h>

class saved_configt
{
public:
  saved_configt(): saved(config.ansi_c) { }
  ~saved_configt() { config.ansi_c = saved; }

  saved_configt(const saved_configt &) = delete;
  saved_configt &operator=(const saved_configt &) = delete;

private:
  configt::ansi_ct saved;
};

#endif
