// What the first paint waits for, begun before the rest of the page is read: the program
// compiled as it arrives, and the picture sheet decoded as it arrives, both off the main
// thread, neither waiting for the page's scripts to let the main thread go.
var earlyStart = {
  program: WebAssembly.compileStreaming(fetch("gribouk.wasm", { credentials: "same-origin" })),
  sheet: new Promise(function (done, fail) {
    var picture = new Image();
    picture.src = "Data/pictures.png";
    picture.decode().then(function () { done(picture); }, fail);
  }),
};
earlyStart.program.catch(function () {});  // answered by the page's script
earlyStart.sheet.catch(function () {});
