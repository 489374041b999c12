#include "app/data.h"
#include "import/importForm.h"
#include "import/notice.h"
#include "platform/records/fileError.h"

// The text blocks follow the header block; a block that can't be read ends
// the text with what was read so far.
void ImportForm::readMessageText() {
  while (blocksLeft > 0) {
    --blocksLeft;
    blockPosition += 128;
    MessagesFile.get(blockPosition);
    if (ms::errorCode() != ms::ErrNone) {
      notice("Failed to read Message " + std::to_string(blockPosition), fileErrorLine(),
             "QWK file will not be processed");
      break;
    }
    text.addBlock({MessagesBlock, sizeof MessagesBlock});
  }
  text.finish();
}
