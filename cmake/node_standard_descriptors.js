// Node opens /dev/null, for reading and writing, on each standard descriptor it finds closed when
// it starts, so a program would read an empty input and write into nothing with success. Such a
// descriptor is made to fail as a closed one does: output reopened read-only, input write-only.
if (typeof process === 'object' && process.platform === 'linux') {
  const fs = require('fs');
  try {
    const nullDevice = fs.statSync('/dev/null').rdev;
    for (const fd of [0, 1, 2]) {
      const flags = /flags:\s*([0-7]+)/.exec(fs.readFileSync('/proc/self/fdinfo/' + fd, 'latin1'));
      if (flags && (parseInt(flags[1], 8) & 3) === 2 && fs.fstatSync(fd).rdev === nullDevice) {
        fs.closeSync(fd);
        fs.openSync('/dev/null', fd === 0 ? 'w' : 'r');  // the lowest free descriptor: fd again
      }
    }
  } catch (e) {
    // Without /proc the descriptors stay as node left them.
  }
}
