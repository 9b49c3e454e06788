// What the first paint waits for, asked for before the rest of the page is read: the
// program's bytes, and the picture sheet and the panel's characters (panel_glyphs.js), each
// decoded as it arrives. The bytes come by a plain
// request: the browser hands them over between the parser's steps, where a fetch's body
// (preloaded or not) reached the page only after its first frames.
import { PanelGlyphs } from "./panel_glyphs.js";

export var earlyStart = {
  program: new Promise(function (done, fail) {
    var request = new XMLHttpRequest();
    request.open("GET", "gribouk.wasm");
    request.responseType = "arraybuffer";
    request.onload = function () {
      if (request.status === 200) done(request.response); else fail(new Error("gribouk.wasm: " + request.status));
    };
    request.onerror = fail;
    request.send();
  }),
  bytes: null,  // once they are all here: the page's start compiles them at once
  picture: new Image(),
  glyphs: new Image(),
};
earlyStart.picture.src = "Data/pictures.png";
earlyStart.glyphs.src = PanelGlyphs.picture;
earlyStart.sheet = earlyStart.picture.decode().then(function () { return earlyStart.picture; });
earlyStart.glyphSheet = earlyStart.glyphs.decode().then(function () { return earlyStart.glyphs; });
earlyStart.program.then(function (bytes) { earlyStart.bytes = bytes; }, function () {});
earlyStart.sheet.catch(function () {});
earlyStart.glyphSheet.catch(function () {});
