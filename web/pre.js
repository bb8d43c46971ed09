// The wasm is the module's own string of hex digits, which page.mjs puts
// in place of "the wasm": gzip finds more in a byte's two digits than in
// base64's 6 bits, which cut across the bytes (measured: 1 KB less of the
// page gzipped). It is compiled from those bytes at once where the browser
// allows it: a cold browser would otherwise compile in the background,
// which costs tens of milliseconds before the first prompt. Chromium
// before 2024 compiles no more than 4 KB on the page's own thread, and
// then compiles in the background as before. Where the browser reads hex
// itself, it does so at once.
// Without WebAssembly the page says so itself: emscripten 3.1.69's own
// attempts after a failure here would log errors to the console.
Module["instantiateWasm"] = function (info, receive) {
  if (typeof WebAssembly == "undefined") {
    readyPromiseReject();
    return {};
  }
  var hex = "the wasm";
  var bytes = Uint8Array.fromHex ? Uint8Array.fromHex(hex)
    : Uint8Array.from(hex.match(/../g), function (pair) { return parseInt(pair, 16); });
  try {
    // 3.1.69 takes what this returns for the exports, which receive gives.
    return receive(new WebAssembly.Instance(new WebAssembly.Module(bytes), info));
  } catch (e) {
    WebAssembly.instantiate(bytes, info).then(function (r) {
      receive(r.instance);
    });
  }
  return {};
};

// main, as a promise of its exit status once its last read has waited,
// which is what ccall's async option gives, without ccall's conversions of
// strings and arrays, which main takes none of.
Module["main"] = function () {
  var status = Module["_main"]();
  return Asyncify.currData ? Asyncify.whenDone() : Promise.resolve(status);
};
