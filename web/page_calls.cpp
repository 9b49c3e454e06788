// The calls of page_calls.h, each handed to the page's own object (gribouk.js).
#include "web/page_calls.h"

#include <emscripten.h>

EM_JS(void, PageRequestFrame, (), { Module.page.requestFrame(); });
EM_JS(void, PageEraseWindow, (), { Module.page.eraseWindow(); });
EM_JS(void, PageDrawPicture, (const char* path, int x, int y), {
  Module.page.drawPicture(UTF8ToString(path), x, y);
});
EM_JS(void, PageUseTileFolder, (const char* folder), { Module.page.useTileFolder(UTF8ToString(folder)); });
EM_JS(void, PageDrawTile, (int value, int x, int y), { Module.page.drawTile(value, x, y); });
EM_JS(void, PageDrawText, (const char* text, int x, int y), { Module.page.drawText(UTF8ToString(text), x, y); });
EM_JS(void, PagePlaySound, (const char* path), { Module.page.playSound(UTF8ToString(path)); });
EM_JS(void, PageSetField, (const char* id, const char* text), {
  Module.page.setField(UTF8ToString(id), UTF8ToString(text));
});
EM_JS(void, PageGetField, (const char* id, char* out, int outSize), {
  stringToUTF8(Module.page.getField(UTF8ToString(id)), out, outSize);
});
EM_JS(void, PageSetChecked, (const char* id, int checked), { Module.page.setChecked(UTF8ToString(id), checked); });
EM_JS(void, PageOpenDialog, (const char* id), { Module.page.openDialog(UTF8ToString(id)); });
EM_JS(void, PageCloseDialog, (const char* id), { Module.page.closeDialog(UTF8ToString(id)); });
EM_JS(void, PageShowMessage, (const char* text, const char* caption), {
  Module.page.showMessage(UTF8ToString(text), UTF8ToString(caption));
});
EM_JS(void, PageAskQuestion, (int question, const char* text, const char* caption, int warning), {
  Module.page.askQuestion(question, UTF8ToString(text), UTF8ToString(caption), warning);
});
EM_JS(int, PageStoreFiles, (), { return Module.page.storeFiles(); });
EM_JS(void, PageShowEnded, (), { Module.page.showEnded(); });
EM_JS(void, PageStoreRecord, (const char* text, int played), { Module.page.storeRecord(UTF8ToString(text), played); });
EM_JS(void, PageGetSavedRecord, (char* out, int outSize), { stringToUTF8(Module.page.savedRecord(), out, outSize); });
EM_JS(void, PageShowDeal, (uint32_t deal, int crazy), { Module.page.showDeal(deal >>> 0, crazy); });
EM_JS(void, PageShowNotice, (const char* text), { Module.page.showNotice(UTF8ToString(text)); });
EM_JS(void, PageShowGameStatus, (int score, int selectionValue, int over), {
  Module.page.showGameStatus(score, selectionValue, over);
});
