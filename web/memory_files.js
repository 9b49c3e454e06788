// The program's files, in memory: the two game files as the page hands them over from
// localStorage, a file being imported, a save's temporary file, the lock file. The C
// library's file calls end here, in place of a whole file system whose start-up alone held
// the page's first paint back. Folders and plain files only; a name is a path from "/".
// The page reaches the same files through Module.FS; but for a write into no folder, its
// calls answer a failure with null or false rather than an exception, whose stack trace
// alone cost milliseconds on the way to the first paint.
mergeInto(LibraryManager.library, {
  $MemoryFiles: {
    // Made by the postset below: the library's objects are written out as source text.
    folders: null,  // Set of paths
    files: null,    // Map: path -> { bytes, length, ino }
    open: null,     // Map: descriptor -> { path, node, flags, position, names }
    lastIno: 1,
    currentFolder: "/",
    printed: { 1: "", 2: "" },

    // "a/../b" from the current folder, to "/b"; "" when it climbs above "/".
    resolve: function(path) {
      const parts = [];
      for (const part of ((path.startsWith("/") ? "" : MemoryFiles.currentFolder + "/") + path).split("/")) {
        if (part === "" || part === ".") continue;
        if (part === "..") { if (parts.pop() === undefined) return ""; } else parts.push(part);
      }
      return "/" + parts.join("/");
    },
    parentOf: function(path) { return path.slice(0, path.lastIndexOf("/")) || "/"; },
    // The names a folder holds, without its own "." and "..".
    namesIn: function(folder) {
      const prefix = folder === "/" ? "/" : folder + "/";
      const names = [];
      for (const path of [...MemoryFiles.folders, ...MemoryFiles.files.keys()])
        if (path !== folder && path.startsWith(prefix) && !path.slice(prefix.length).includes("/")) names.push(path.slice(prefix.length));
      return names;
    },

    writeFile: function(path, bytes) {
      const file = MemoryFiles.resolve(path);
      if (MemoryFiles.folders.has(file) || !MemoryFiles.folders.has(MemoryFiles.parentOf(file)))
        throw new Error("no folder to write " + path + " in");
      const node = MemoryFiles.files.get(file) || { ino: ++MemoryFiles.lastIno };
      node.bytes = Uint8Array.from(bytes);
      node.length = node.bytes.length;
      MemoryFiles.files.set(file, node);
    },
    readFile: function(path) {
      const node = MemoryFiles.files.get(MemoryFiles.resolve(path));
      return node ? node.bytes.slice(0, node.length) : null;
    },
    // A file's node number, which a save changes as it puts a new file in the old one's place.
    stat: function(path) {
      const node = MemoryFiles.files.get(MemoryFiles.resolve(path));
      return node ? { ino: node.ino, size: node.length } : null;
    },
    unlink: function(path) { return MemoryFiles.files.delete(MemoryFiles.resolve(path)); },
    mkdir: function(path) {
      const folder = MemoryFiles.resolve(path);
      if (MemoryFiles.folders.has(folder) || MemoryFiles.files.has(folder)) return false;
      if (!MemoryFiles.folders.has(MemoryFiles.parentOf(folder))) return false;
      MemoryFiles.folders.add(folder);
      return true;
    },

    // Returns a descriptor, or minus an errno.
    openFile: function(path, flags) {
      const file = MemoryFiles.resolve(path);
      const writing = (flags & {{{ cDefine('O_ACCMODE') }}}) !== {{{ cDefine('O_RDONLY') }}};
      if (file === "") return -{{{ cDefine('ENOENT') }}};
      let node = null;
      let names = null;
      if (MemoryFiles.folders.has(file)) {
        if (writing) return -{{{ cDefine('EISDIR') }}};
        names = [".", "..", ...MemoryFiles.namesIn(file)];
      } else {
        node = MemoryFiles.files.get(file) || null;
        if (node && (flags & {{{ cDefine('O_CREAT') }}}) && (flags & {{{ cDefine('O_EXCL') }}})) return -{{{ cDefine('EEXIST') }}};
        if (node && (flags & {{{ cDefine('O_DIRECTORY') }}})) return -{{{ cDefine('ENOTDIR') }}};
        if (!node) {
          if (!(flags & {{{ cDefine('O_CREAT') }}})) return -{{{ cDefine('ENOENT') }}};
          if (!MemoryFiles.folders.has(MemoryFiles.parentOf(file))) return -{{{ cDefine('ENOENT') }}};
          node = { bytes: new Uint8Array(0), length: 0, ino: ++MemoryFiles.lastIno };
          MemoryFiles.files.set(file, node);
        }
        if (writing && (flags & {{{ cDefine('O_TRUNC') }}})) node.length = 0;
      }
      let descriptor = 3;
      while (MemoryFiles.open.has(descriptor)) descriptor++;
      MemoryFiles.open.set(descriptor, { path: file, node, flags, position: 0, names });
      return descriptor;
    },
    // A removed file's descriptor still reaches its bytes, as on a disk.
    write: function(opened, bytes) {
      const node = opened.node;
      if (opened.flags & {{{ cDefine('O_APPEND') }}}) opened.position = node.length;
      const end = opened.position + bytes.length;
      if (end > node.bytes.length) {
        const larger = new Uint8Array(Math.max(end, 2 * node.bytes.length, 256));
        larger.set(node.bytes.subarray(0, node.length));
        node.bytes = larger;
      }
      if (opened.position > node.length) node.bytes.fill(0, node.length, opened.position);
      node.bytes.set(bytes, opened.position);
      opened.position = end;
      node.length = Math.max(node.length, end);
    },
    // The program's own messages, a line at a time.
    print: function(descriptor, bytes) {
      const text = MemoryFiles.printed[descriptor] + String.fromCharCode.apply(null, bytes);
      const lines = text.split("\n");
      MemoryFiles.printed[descriptor] = lines.pop();
      for (const line of lines) (descriptor === 1 ? console.log : console.error)(line);
    },
  },
  $MemoryFiles__postset: 'MemoryFiles.folders = new Set(["/"]); MemoryFiles.files = new Map(); ' +
                         'MemoryFiles.open = new Map(); Module["FS"] = MemoryFiles;',

  __syscall_open__deps: ['$MemoryFiles'],
  __syscall_open: function(path, flags, varargs) {
    return MemoryFiles.openFile(UTF8ToString(path), flags);
  },
  __syscall_fcntl64__deps: ['$MemoryFiles'],
  __syscall_fcntl64: function(fd, cmd, varargs) {
    const opened = MemoryFiles.open.get(fd);
    if (!opened) return -{{{ cDefine('EBADF') }}};
    if (cmd === {{{ cDefine('F_GETFL') }}}) return opened.flags;
    if (cmd === {{{ cDefine('F_GETFD') }}} || cmd === {{{ cDefine('F_SETFD') }}} || cmd === {{{ cDefine('F_SETFL') }}}) return 0;
    return -{{{ cDefine('EINVAL') }}};
  },
  __syscall_ioctl: function(fd, op, varargs) { return -{{{ cDefine('ENOTTY') }}}; },
  __syscall_getdents64__deps: ['$MemoryFiles'],
  __syscall_getdents64: function(fd, dirp, count) {
    const opened = MemoryFiles.open.get(fd);
    if (!opened) return -{{{ cDefine('EBADF') }}};
    if (!opened.names) return -{{{ cDefine('ENOTDIR') }}};
    const size = {{{ C_STRUCTS.dirent.__size__ }}};
    let used = 0;
    for (; opened.position < opened.names.length && used + size <= count; opened.position++, used += size) {
      const name = opened.names[opened.position];
      const entry = dirp + used;
      const folder = name === "." || name === ".." || MemoryFiles.folders.has(MemoryFiles.resolve(opened.path + "/" + name));
      {{{ makeSetValue('entry', C_STRUCTS.dirent.d_ino, 'opened.position + 1', 'i64') }}};
      {{{ makeSetValue('entry', C_STRUCTS.dirent.d_off, '(opened.position + 1) * size', 'i64') }}};
      {{{ makeSetValue('entry', C_STRUCTS.dirent.d_reclen, 'size', 'i16') }}};
      {{{ makeSetValue('entry', C_STRUCTS.dirent.d_type, 'folder ? 4 : 8', 'i8') }}};  // DT_DIR, DT_REG
      stringToUTF8(name, entry + {{{ C_STRUCTS.dirent.d_name }}}, 256);
    }
    return used;
  },
  __syscall_rename__deps: ['$MemoryFiles'],
  __syscall_rename: function(from, to) {
    const source = MemoryFiles.resolve(UTF8ToString(from));
    const target = MemoryFiles.resolve(UTF8ToString(to));
    const node = MemoryFiles.files.get(source);
    if (!node) return -(MemoryFiles.folders.has(source) ? {{{ cDefine('EXDEV') }}} : {{{ cDefine('ENOENT') }}});
    if (MemoryFiles.folders.has(target)) return -{{{ cDefine('EISDIR') }}};
    if (!MemoryFiles.folders.has(MemoryFiles.parentOf(target))) return -{{{ cDefine('ENOENT') }}};
    MemoryFiles.files.delete(source);
    MemoryFiles.files.set(target, node);
    return 0;
  },
  __syscall_unlink__deps: ['$MemoryFiles'],
  __syscall_unlink: function(path) {
    const file = MemoryFiles.resolve(UTF8ToString(path));
    if (MemoryFiles.folders.has(file)) return -{{{ cDefine('EISDIR') }}};
    return MemoryFiles.files.delete(file) ? 0 : -{{{ cDefine('ENOENT') }}};
  },
  __syscall_rmdir__deps: ['$MemoryFiles'],
  __syscall_rmdir: function(path) {
    const folder = MemoryFiles.resolve(UTF8ToString(path));
    if (!MemoryFiles.folders.has(folder)) return -(MemoryFiles.files.has(folder) ? {{{ cDefine('ENOTDIR') }}} : {{{ cDefine('ENOENT') }}});
    if (folder === "/" || MemoryFiles.namesIn(folder).length > 0) return -{{{ cDefine('ENOTEMPTY') }}};
    MemoryFiles.folders.delete(folder);
    return 0;
  },
  __syscall_chdir__deps: ['$MemoryFiles'],
  __syscall_chdir: function(path) {
    const folder = MemoryFiles.resolve(UTF8ToString(path));
    if (!MemoryFiles.folders.has(folder)) return -(MemoryFiles.files.has(folder) ? {{{ cDefine('ENOTDIR') }}} : {{{ cDefine('ENOENT') }}});
    MemoryFiles.currentFolder = folder;
    return 0;
  },

  // The WASI calls answer with a positive errno.
  fd_write__deps: ['$MemoryFiles'],
  fd_write: function(fd, iov, iovcnt, pnum) {
    const opened = MemoryFiles.open.get(fd);
    const printing = fd === 1 || fd === 2;
    if (!printing && (!opened || !opened.node || (opened.flags & {{{ cDefine('O_ACCMODE') }}}) === {{{ cDefine('O_RDONLY') }}}))
      return {{{ cDefine('EBADF') }}};
    let written = 0;
    for (let i = 0; i < iovcnt; i++) {
      const bytes = HEAPU8.subarray(HEAPU32[(iov >> 2) + 2 * i], HEAPU32[(iov >> 2) + 2 * i] + HEAPU32[(iov >> 2) + 2 * i + 1]);
      if (printing) MemoryFiles.print(fd, bytes); else MemoryFiles.write(opened, bytes);
      written += bytes.length;
    }
    HEAPU32[pnum >> 2] = written;
    return 0;
  },
  fd_read__deps: ['$MemoryFiles'],
  fd_read: function(fd, iov, iovcnt, pnum) {
    const opened = MemoryFiles.open.get(fd);
    if (!opened) return {{{ cDefine('EBADF') }}};
    if (!opened.node) return {{{ cDefine('EISDIR') }}};
    let read = 0;
    for (let i = 0; i < iovcnt; i++) {
      const at = HEAPU32[(iov >> 2) + 2 * i];
      const wanted = HEAPU32[(iov >> 2) + 2 * i + 1];
      const bytes = opened.node.bytes.subarray(opened.position, Math.min(opened.node.length, opened.position + wanted));
      HEAPU8.set(bytes, at);
      opened.position += bytes.length;
      read += bytes.length;
      if (bytes.length < wanted) break;
    }
    HEAPU32[pnum >> 2] = read;
    return 0;
  },
  fd_seek__deps: ['$MemoryFiles'],
  fd_seek: function(fd, {{{ defineI64Param('offset') }}}, whence, newOffset) {
    {{{ receiveI64ParamAsI32s('offset') }}}
    const opened = MemoryFiles.open.get(fd);
    if (!opened) return {{{ cDefine('EBADF') }}};
    if (!opened.node) return {{{ cDefine('ESPIPE') }}};
    const offset = offset_high * 4294967296 + (offset_low >>> 0);
    const from = whence === {{{ cDefine('SEEK_SET') }}} ? 0 : whence === {{{ cDefine('SEEK_CUR') }}} ? opened.position
      : whence === {{{ cDefine('SEEK_END') }}} ? opened.node.length : NaN;
    const position = from + offset;
    if (!(position >= 0 && position <= Number.MAX_SAFE_INTEGER)) return {{{ cDefine('EINVAL') }}};
    opened.position = position;
    {{{ makeSetValue('newOffset', '0', 'position', 'i64') }}};
    return 0;
  },
  fd_close__deps: ['$MemoryFiles'],
  fd_close: function(fd) {
    if (fd <= 2) return 0;
    return MemoryFiles.open.delete(fd) ? 0 : {{{ cDefine('EBADF') }}};
  },
  fd_sync__deps: ['$MemoryFiles'],
  fd_sync: function(fd) { return MemoryFiles.open.has(fd) || fd <= 2 ? 0 : {{{ cDefine('EBADF') }}}; },
});
