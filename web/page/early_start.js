// What the first paint waits for, begun before the rest of the page is read: the program
// compiled as it arrives, and the picture sheet decoded, both off the main thread.
var earlyStart = {
  program: WebAssembly.compileStreaming(fetch("gribouk.wasm", { credentials: "same-origin" })),
  sheet: fetch("Data/pictures.png")
    .then(function (response) { return response.ok ? response.blob() : Promise.reject(); })
    .then(function (blob) { return createImageBitmap(blob); }),
};
earlyStart.program.catch(function () {});  // answered by the page's script
earlyStart.sheet.catch(function () {});
