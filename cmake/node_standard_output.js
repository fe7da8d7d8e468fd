// Standard output and error go straight to node's fs.writeSync: the same bytes, the same writes
// and the same errors as through the file system layer, without its wrapped call and a new Buffer
// for every write, which a dialogue makes at every prompt. Other descriptors take the layer.
mergeInto(LibraryManager.library, {
  fd_write__deps: ['$FS', '$SYSCALLS', '$ERRNO_CODES'],
  fd_write: function(fd, iov, iovcnt, pnum) {
    if (fd !== 1 && fd !== 2) {
      try {
        var stream = SYSCALLS.getStreamFromFD(fd);
        HEAP32[pnum >> 2] = SYSCALLS.doWritev(stream, iov, iovcnt);
        return 0;
      } catch (e) {
        if (typeof FS == 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
        return e.errno;
      }
    }
    var written = 0;
    try {
      for (var i = 0; i < iovcnt; i++) {
        var ptr = HEAP32[(iov + i * 8) >> 2];
        var len = HEAP32[(iov + i * 8 + 4) >> 2];
        var done = fs.writeSync(fd, HEAPU8, ptr, len);
        written += done;
        if (done < len) break;
      }
    } catch (e) {
      if (!e.code || !(e.code in ERRNO_CODES)) throw e;
      return ERRNO_CODES[e.code];
    }
    HEAP32[pnum >> 2] = written;
    return 0;
  },
});
