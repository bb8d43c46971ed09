// The program's standard input, output and error, and nothing more: no file
// system. The page and Node give the module poleRead and poleWrite.
mergeInto(LibraryManager.library, {
  // The C library hands over its buffers in order, the first often of
  // length 0; they are filled in that order. A read waits (Asyncify) for
  // poleRead's promise: bytes, none at the end of the input, or a failure.
  fd_read: function (fd, iov, iovcnt, pnum) {
    return Asyncify.handleSleep(function (wakeUp) {
      var want = 0;
      for (var i = 0; i < iovcnt; i++)
        want += HEAPU32[(iov + 8 * i + 4) >> 2];
      Module['poleRead'](want).then(function (bytes) {
        var done = 0;
        for (var i = 0; i < iovcnt && done < bytes.length; i++) {
          var base = HEAPU32[(iov + 8 * i) >> 2];
          var part = bytes.subarray(done, done + HEAPU32[(iov + 8 * i + 4) >> 2]);
          HEAPU8.set(part, base);
          done += part.length;
        }
        HEAPU32[pnum >> 2] = done;
        wakeUp(0);
      }, function () {
        wakeUp({{{ cDefine('EIO') }}});
      });
    });
  },

  // Every write goes out at once: the prompts have no line break to wait for.
  // None of the C library's own output code is needed.
  fd_write__deps: [],
  fd_write: function (fd, iov, iovcnt, pnum) {
    var done = 0;
    for (var i = 0; i < iovcnt; i++) {
      var base = HEAPU32[(iov + 8 * i) >> 2], len = HEAPU32[(iov + 8 * i + 4) >> 2];
      if (!Module['poleWrite'](fd, HEAPU8.subarray(base, base + len)))
        return {{{ cDefine('EIO') }}};
      done += len;
    }
    HEAPU32[pnum >> 2] = done;
    return 0;
  },

  // Neither the page nor Node can seek standard input, so it is a pipe:
  // what the C library read ahead is not given back.
  fd_seek: function (fd, offset, whence, newOffset) {
    return {{{ cDefine('ESPIPE') }}};
  },

  fd_close: function () {
    return 0;
  },
});
