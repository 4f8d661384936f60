#include "browser/document_mode_request.h"

namespace browser {

// WebKit has one document mode, the standard's: there is nothing to ask for.
void RequestDocumentMode(uint32_t /*mode*/) {}

}  // namespace browser
