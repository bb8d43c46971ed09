// The wasm is compiled from the bytes that the module holds, at once where
// the browser allows it: a cold browser would otherwise fetch its data: URL
// and compile in the background, which costs tens of milliseconds before
// the first prompt. Chromium before 2024 compiles no more than 4 KB on
// the page's own thread, and then compiles in the background as before.
// Where the browser decodes base64 itself, it does so at once; a loop over
// atob's string, as elsewhere, takes a millisecond or two of a cold start.
Module["instantiateWasm"] = function (info, receive) {
  var bytes = Uint8Array.fromBase64 ? Uint8Array.fromBase64(wasmBinaryFile.slice(dataURIPrefix.length))
    : tryParseAsDataURI(wasmBinaryFile);
  try {
    receive(new WebAssembly.Instance(new WebAssembly.Module(bytes), info));
  } catch (e) {
    WebAssembly.instantiate(bytes, info).then(function (r) {
      receive(r.instance);
    });
  }
  return {};
};
