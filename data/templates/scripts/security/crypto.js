/*
  Hash and sealing helpers of the site's pages.

  The picture captcha checks a typed code while the form is being sent, so it needs an MD5 that
  answers at once; the browser's own crypto has no MD5, answers later and is missing on pages
  served over plain http. Everything here therefore works in script, in old browsers too, and the
  asynchronous form takes the browser's crypto only where it exists.

  Every text is hashed as its UTF-8 bytes (a lone half of a surrogate pair counts as U+FFFD, as
  the browser's own encoder does); null and undefined count as the empty text, anything else is
  turned into text first. Every digest is written as lower-case hexadecimal.

  qxMd5(text)
      The MD5 of the text: 32 hex digits. Synchronous.
  qxSha256(text)
      The SHA-256 of the text: 64 hex digits. Synchronous.
  qxHmacSha256(key, text)
      The HMAC-SHA-256 of the text under the key (a text as well): 64 hex digits. Synchronous.
  qxSeal(key, text)
      The seal that goes with a text the page posts: the HMAC-SHA-256 of the text under the key,
      64 hex digits. The text is sealed exactly as given; a form post writes the line breaks of a
      text area as CR LF, so seal the text that is actually sent.
  qxDigest(algo, text, done, key)
      The same digests, asynchronously: algo is "MD5", "SHA-256" or "HMAC-SHA-256" (any letter
      case; key is used by the last one only). done, when it is a function, is called later with
      the hex digest; where the browser has promises the call also returns a promise of it.
      SHA-256 and HMAC-SHA-256 use the browser's crypto when the page has it and the script
      otherwise (also when the browser refuses the work, as it does for an empty HMAC key), so
      the result is always the same as that of the synchronous forms. An unknown algo throws.
  qxRandomHex(bytes)
      bytes random bytes (16 when not given) as 2 * bytes hex digits, from the browser's random
      source. A browser without one gets Math.random: good for a nonce, not for a secret.
*/
(function (global) {
  var HEX = "0123456789abcdef";

  function textOf(value) {
    return value === null || value === undefined ? "" : String(value);
  }

  function utf8(value) {
    var s = textOf(value);
    var out = [];
    var i, c, next;
    for (i = 0; i < s.length; i++) {
      c = s.charCodeAt(i);
      if (c >= 0xd800 && c <= 0xdbff && i + 1 < s.length) {
        next = s.charCodeAt(i + 1);
        if (next >= 0xdc00 && next <= 0xdfff) {
          c = 0x10000 + ((c - 0xd800) << 10) + (next - 0xdc00);
          i++;
        }
      }
      if (c >= 0xd800 && c <= 0xdfff) {
        c = 0xfffd;
      }
      if (c < 0x80) {
        out.push(c);
      } else if (c < 0x800) {
        out.push(0xc0 | (c >> 6), 0x80 | (c & 63));
      } else if (c < 0x10000) {
        out.push(0xe0 | (c >> 12), 0x80 | ((c >> 6) & 63), 0x80 | (c & 63));
      } else {
        out.push(0xf0 | (c >> 18), 0x80 | ((c >> 12) & 63), 0x80 | ((c >> 6) & 63),
          0x80 | (c & 63));
      }
    }
    return out;
  }

  function hexOf(bytes) {
    var s = "";
    var i;
    for (i = 0; i < bytes.length; i++) {
      s += HEX.charAt((bytes[i] >> 4) & 15) + HEX.charAt(bytes[i] & 15);
    }
    return s;
  }

  /* Zero-filled 32-bit words for the padded message: the bytes, 0x80, zeros, and the length in
     bits in the last two words. */
  function paddedWords(bytes, bigEndian) {
    var n = bytes.length;
    var count = (((n + 8) >> 6) + 1) * 16;
    var words = [];
    var i, shift;
    for (i = 0; i < count; i++) {
      words.push(0);
    }
    for (i = 0; i <= n; i++) {
      shift = bigEndian ? 24 - (i % 4) * 8 : (i % 4) * 8;
      words[i >> 2] |= (i < n ? bytes[i] : 0x80) << shift;
    }
    /* The bit length: its low 32 bits and what lies above them. */
    var low = ((n % 0x20000000) * 8) | 0;
    var high = Math.floor(n / 0x20000000) | 0;
    if (bigEndian) {
      words[count - 2] = high;
      words[count - 1] = low;
    } else {
      words[count - 2] = low;
      words[count - 1] = high;
    }
    return words;
  }

  var MD5_K = [
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613,
    0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193,
    0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d,
    0x02441453, 0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
    0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122,
    0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
    0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665, 0xf4292244,
    0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb,
    0xeb86d391
  ];
  var MD5_S = [7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21];

  function md5Bytes(bytes) {
    var x = paddedWords(bytes, false);
    var a = 0x67452301, b = 0xefcdab89 | 0, c = 0x98badcfe | 0, d = 0x10325476;
    var i, j, A, B, C, D, f, g, t, sum, s;
    for (i = 0; i < x.length; i += 16) {
      A = a;
      B = b;
      C = c;
      D = d;
      for (j = 0; j < 64; j++) {
        if (j < 16) {
          f = (B & C) | (~B & D);
          g = j;
        } else if (j < 32) {
          f = (D & B) | (~D & C);
          g = (5 * j + 1) & 15;
        } else if (j < 48) {
          f = B ^ C ^ D;
          g = (3 * j + 5) & 15;
        } else {
          f = C ^ (B | ~D);
          g = (7 * j) & 15;
        }
        t = D;
        D = C;
        C = B;
        sum = (A + f + (MD5_K[j] | 0) + x[i + g]) | 0;
        s = MD5_S[((j >> 4) << 2) + (j & 3)];
        B = (B + ((sum << s) | (sum >>> (32 - s)))) | 0;
        A = t;
      }
      a = (a + A) | 0;
      b = (b + B) | 0;
      c = (c + C) | 0;
      d = (d + D) | 0;
    }
    var out = [];
    var words = [a, b, c, d];
    for (i = 0; i < 4; i++) {
      for (j = 0; j < 4; j++) {
        out.push((words[i] >>> (j * 8)) & 255);
      }
    }
    return out;
  }

  var SHA_K = [
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4,
    0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe,
    0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f,
    0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7,
    0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc,
    0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b,
    0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116,
    0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
    0xc67178f2
  ];

  function rotr(v, n) {
    return (v >>> n) | (v << (32 - n));
  }

  function sha256Bytes(bytes) {
    var m = paddedWords(bytes, true);
    var h = [0x6a09e667, 0xbb67ae85 | 0, 0x3c6ef372, 0xa54ff53a | 0, 0x510e527f, 0x9b05688c | 0,
      0x1f83d9ab, 0x5be0cd19];
    var w = [];
    var i, t, a, b, c, d, e, f, g, k, s0, s1, t1, t2;
    for (i = 0; i < m.length; i += 16) {
      for (t = 0; t < 64; t++) {
        if (t < 16) {
          w[t] = m[i + t];
        } else {
          s0 = rotr(w[t - 15], 7) ^ rotr(w[t - 15], 18) ^ (w[t - 15] >>> 3);
          s1 = rotr(w[t - 2], 17) ^ rotr(w[t - 2], 19) ^ (w[t - 2] >>> 10);
          w[t] = (w[t - 16] + s0 + w[t - 7] + s1) | 0;
        }
      }
      a = h[0];
      b = h[1];
      c = h[2];
      d = h[3];
      e = h[4];
      f = h[5];
      g = h[6];
      k = h[7];
      for (t = 0; t < 64; t++) {
        s1 = rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25);
        t1 = (k + s1 + ((e & f) ^ (~e & g)) + (SHA_K[t] | 0) + w[t]) | 0;
        s0 = rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22);
        t2 = (s0 + ((a & b) ^ (a & c) ^ (b & c))) | 0;
        k = g;
        g = f;
        f = e;
        e = (d + t1) | 0;
        d = c;
        c = b;
        b = a;
        a = (t1 + t2) | 0;
      }
      h[0] = (h[0] + a) | 0;
      h[1] = (h[1] + b) | 0;
      h[2] = (h[2] + c) | 0;
      h[3] = (h[3] + d) | 0;
      h[4] = (h[4] + e) | 0;
      h[5] = (h[5] + f) | 0;
      h[6] = (h[6] + g) | 0;
      h[7] = (h[7] + k) | 0;
    }
    var out = [];
    for (i = 0; i < 8; i++) {
      out.push((h[i] >>> 24) & 255, (h[i] >>> 16) & 255, (h[i] >>> 8) & 255, h[i] & 255);
    }
    return out;
  }

  function hmacBytes(keyBytes, messageBytes) {
    var key = keyBytes.length > 64 ? sha256Bytes(keyBytes) : keyBytes;
    var inner = [];
    var outer = [];
    var i, b;
    for (i = 0; i < 64; i++) {
      b = i < key.length ? key[i] : 0;
      inner.push(b ^ 0x36);
      outer.push(b ^ 0x5c);
    }
    return sha256Bytes(outer.concat(sha256Bytes(inner.concat(messageBytes))));
  }

  function qxMd5(text) {
    return hexOf(md5Bytes(utf8(text)));
  }

  function qxSha256(text) {
    return hexOf(sha256Bytes(utf8(text)));
  }

  function qxHmacSha256(key, text) {
    return hexOf(hmacBytes(utf8(key), utf8(text)));
  }

  function qxSeal(key, text) {
    return qxHmacSha256(key, text);
  }

  /* The browser's crypto, where the page may use it and its answers are promises. */
  function subtleCrypto() {
    var c = global.crypto;
    if (!c || !c.subtle || typeof Uint8Array === "undefined" ||
        typeof global.Promise !== "function") {
      return null;
    }
    return c.subtle;
  }

  function byteArray(bytes) {
    return new Uint8Array(bytes);
  }

  /* The digest from the browser's crypto, or null when it cannot be asked. */
  function subtleDigest(name, text, key) {
    var subtle = subtleCrypto();
    if (!subtle || name === "MD5") {
      return null;
    }
    try {
      var data = byteArray(utf8(text));
      var work;
      if (name === "SHA-256") {
        work = subtle.digest({ name: "SHA-256" }, data);
      } else {
        var algorithm = { name: "HMAC", hash: { name: "SHA-256" } };
        work = subtle.importKey("raw", byteArray(utf8(key)), algorithm, false, ["sign"])
          .then(function (cryptoKey) {
            return subtle.sign({ name: "HMAC" }, cryptoKey, data);
          });
      }
      if (!work || typeof work.then !== "function") {
        return null;
      }
      return work.then(function (buffer) {
        return hexOf(new Uint8Array(buffer));
      });
    } catch (e) {
      return null;
    }
  }

  function qxDigest(algo, text, done, key) {
    var name = textOf(algo).toUpperCase();
    var compute;
    if (name === "MD5") {
      compute = function () { return qxMd5(text); };
    } else if (name === "SHA-256") {
      compute = function () { return qxSha256(text); };
    } else if (name === "HMAC-SHA-256") {
      compute = function () { return qxHmacSha256(key, text); };
    } else {
      throw new Error("qxDigest: unknown algorithm " + textOf(algo));
    }
    var callback = typeof done === "function" ? done : null;
    var Promise = global.Promise;
    var work = subtleDigest(name, text, key);
    if (work) {
      /* A refusal of the browser's crypto still gives the digest. */
      work = work.then(null, function () { return compute(); });
    } else if (typeof Promise === "function") {
      work = new Promise(function (resolve) { resolve(compute()); });
    }
    if (work) {
      if (callback) {
        work.then(function (hex) { callback(hex); });
      }
      return work;
    }
    /* A browser without promises. */
    if (callback) {
      global.setTimeout(function () { callback(compute()); }, 0);
    }
    return undefined;
  }

  function qxRandomHex(bytes) {
    var n = bytes === undefined ? 16 : Math.floor(Number(bytes));
    if (!(n > 0)) {
      return "";
    }
    var c = global.crypto || global.msCrypto;
    var out = [];
    var i, chunk, part;
    if (c && typeof c.getRandomValues === "function" && typeof Uint8Array !== "undefined") {
      /* The browser hands out at most 65536 bytes a call. */
      for (i = 0; i < n; i += 65536) {
        part = new Uint8Array(Math.min(65536, n - i));
        c.getRandomValues(part);
        for (chunk = 0; chunk < part.length; chunk++) {
          out.push(part[chunk]);
        }
      }
    } else {
      for (i = 0; i < n; i++) {
        out.push(Math.floor(Math.random() * 256));
      }
    }
    return hexOf(out);
  }

  global.qxMd5 = qxMd5;
  global.qxSha256 = qxSha256;
  global.qxHmacSha256 = qxHmacSha256;
  global.qxSeal = qxSeal;
  global.qxDigest = qxDigest;
  global.qxRandomHex = qxRandomHex;
})(typeof window !== "undefined" ? window : this);
