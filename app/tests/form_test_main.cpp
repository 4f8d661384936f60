// Main of the window test programs that need nothing before start-up.

#include "app/tests/form_test_support.h"

int main(int argc, char** argv) {
  return app::test_support::RunFormTests(argc, argv);
}
