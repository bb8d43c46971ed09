// node pole.js: the module as a console program, on Node's own standard
// input, output and error, with the program's exit status as Node's. Each
// read takes what the C library asks for and no more, so a file keeps what
// lies past the last buffer it read for the next reader.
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
  }).then((pole) => pole.ccall('main', 'number', [], [], { async: true }))
    .then((status) => { process.exitCode = status; });
}
