// node pole.js: the module as a console program, on Node's own standard
// input, output and error, with the program's exit status as Node's. Each
// read takes what the C library asks for and no more, so a file keeps what
// lies past the last buffer it read for the next reader. Where it differs
// from the native program:
//
//   - Node cannot seek, so what the C library read ahead (1 KiB at the
//     most) is lost to the next reader of a file, though what lies beyond
//     stays: { node pole.js; node pole.js; } < file runs two dialogues only
//     if more than a buffer lies between the fifth value and the sixth.
//   - A gone reader is a failed write, reported with exit status 1, not
//     SIGPIPE.
//   - Node opens closed descriptors 0 to 2 on /dev/null before the module
//     runs, so <&- is the end of the input (exit status 0), not a failed
//     read, and >&- a write that succeeds.
if (typeof require === 'function' && typeof module === 'object' && require.main === module) {
  const fs = require('fs');
  createPole({
    poleRead: (n) => new Promise((resolve, reject) => {
      const buf = Buffer.alloc(n);
      fs.read(0, buf, 0, n, null, (err, got) => err ? reject(err) : resolve(buf.subarray(0, got)));
    }),
    poleWrite: (fd, bytes) => {
      try {
        for (let done = 0; done < bytes.length;)
          done += fs.writeSync(fd, bytes, done);
        return true;
      } catch (e) {
        return false;
      }
    },
  }).then((pole) => pole.main())
    .then((status) => { process.exitCode = status; });
}
