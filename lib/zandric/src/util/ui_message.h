/*******************************************************************\
 The message handler of the user interface: plain text (errors to
 standard error, the rest to standard output), six-line records for
 a graphical front end, or XML records framed by <zandric> ...
 </zandric>.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_UI_MESSAGE_H
#define ZANDRIC_UTIL_UI_MESSAGE_H

#include "message.h"

class ui_message_handlert: public message_handlert
{
public:
  typedef enum
  {
    UI_PLAIN = 0,
    UI_GUI = 1,
    UI_XML = 2
  } uit;

  explicit ui_message_handlert(uit _mode);

  void print(unsigned level, const std::string &message) override;

  void print(unsigned level, const std::string &message, int number,
             const locationt &location) override;

  ~ui_message_handlert() override;

  uit get_ui() const { return mode; }

  static const char *level_string(unsigned level);

protected:
  uit mode;

  virtual void old_gui_msg(const std::string &type, const std::string &msg1,
                           const std::string &msg2, const locationt &location);

  virtual void xml_ui_msg(const std::string &type, const std::string &msg1, const std::string &msg2,
                          const locationt &location);

  virtual void ui_msg(const std::string &type, const std::string &msg1, const std::string &msg2,
                      const locationt &location);
};

#endif
