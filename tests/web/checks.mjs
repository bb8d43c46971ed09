// What the browser tests share: checks that tell each failure as it comes
// and count them, and the end of a test, which fails if any did.
//
//   const { expect, expectEqual, pause, skip, finish } = checks(name, logs);
//   await finish(test);   // runs test, tells "name: ok" or the count, exits
//
// logs says where what the test saw is kept, which a failure names.
//
// skip(why) ends a test that cannot run here with ctest's skip status, 77.
class Skipped extends Error {}

export function checks(name, logs) {
  let failures = 0;
  const expect = (good, what) => {
    if (!good) {
      failures++;
      console.error(`FAIL: ${name}: ${what}`);
    }
  };
  return {
    expect,
    expectEqual: (got, want, what) =>
      expect(got === want, `${what}\n  want: ${JSON.stringify(want)}\n  got:  ${JSON.stringify(got)}`),
    pause: (ms) => new Promise((r) => setTimeout(r, ms)),
    skip: (why) => {
      throw new Skipped(why);
    },
    async finish(test) {
      try {
        await test();
      } catch (e) {
        if (e instanceof Skipped && !failures) {
          console.log(`${name}: skipped: ${e.message}`);
          process.exit(77);
        }
        expect(false, e.stack);
      }
      console.log(failures ? `${name}: ${failures} failures; ${logs}` : `${name}: ok`);
      process.exit(failures ? 1 : 0);
    },
  };
}
