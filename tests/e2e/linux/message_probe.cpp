// Shows a message as the Linux program shows its messages, with the caption and the text
// given, until it is closed: the end-to-end checks compare the program's message window
// with this one to see that it holds the text it wrote on stderr.
// Usage: message_probe CAPTION TEXT

#include "platform/backend.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  platform::show_message(platform::Hwnd{}, argv[1], argv[2]);
  return 0;
}
