// The shop's shared helpers: the constants the data rows are written with, and the small tools
// every other shop script draws the page with. Nothing here reads a setting at load time: the
// cart's settings arrive with the cart script, which a page loads later.

var STS_OK = 1, STS_LTD = 2, STS_OUT_1 = 3, STS_OUT_2 = 4, STS_OUT_3 = 5, STS_OUT_4 = 6,
  STS_OUT_DEF = 7;
var CIF_TYPE_LOGIN = 1, CIF_TYPE_EDIT = 2, CIF_TYPE_MEMO = 3, CIF_TYPE_LABEL = 4,
  CIF_TYPE_COMBOBOX = 5, CIF_TYPE_LISTBOX = 6, CIF_TYPE_ONOFF = 7, CIF_TYPE_RADIOBTN = 8,
  CIF_TYPE_CHECKBOX = 9, CIF_TYPE_COUNTRY = 10, CIF_TYPE_COUNTRY_STATE = 11,
  CIF_RADIOBTN_INLINE = -1;
var CO_STEPID_SHOPCART = 1, CO_STEPID_CUSTINFO = 2, CO_STEPID_DELMODE = 3, CO_STEPID_PAYMODE = 4,
  CO_STEPID_VALIDATE = 5;

var QXSC = window.QXSC || {};
window.QXSC = QXSC;

(function () {
  'use strict';

  // A setting of the cart script; the fallback while the page has no cart script.
  QXSC.cfg = function (name, fallback) {
    var settings = window.QXSC_CART;
    if (settings && settings[name] !== undefined && settings[name] !== null)
      return settings[name];
    return fallback;
  };

  // A value as text: nothing for null and undefined.
  QXSC.text = function (value) {
    return value === undefined || value === null ? '' : String(value);
  };

  // The checkout under way as stored: an empty one when there is none.
  QXSC.checkoutState = function () {
    var stored = QXSC.store.getJSON('order', null);
    return stored && typeof stored === 'object' ? stored : {};
  };

  // Stores changes of the checkout under way and gives the whole of it back.
  QXSC.saveCheckout = function (changes) {
    var order = QXSC.checkoutState();
    Object.keys(changes || {}).forEach(function (name) {
      order[name] = changes[name];
    });
    QXSC.store.setJSON('order', order);
    return order;
  };

  // A message with its "{NAME}" marks filled in; the values are texts, never patterns.
  QXSC.fill = function (text, values) {
    var result = text === undefined || text === null ? '' : String(text);
    Object.keys(values || {}).forEach(function (name) {
      result = result.split('{' + name + '}').join(String(values[name]));
    });
    return result;
  };

  // A site message for a dialog of the browser: its line marks become line breaks.
  QXSC.plain = function (text) {
    return String(text === undefined || text === null ? '' : text).replace(/<br\s*\/?>/gi, '\n');
  };

  // Addresses that a link or a picture may carry: the site's own relative ones and plain web and
  // mail addresses. Browsers ignore blanks and control characters inside a scheme, so the check
  // does too.
  QXSC.safeUrl = function (url) {
    if (url === undefined || url === null)
      return null;
    var text = String(url);
    var squeezed = text.replace(/[\u0000-\u0020\u007f]/g, '');
    var scheme = /^([a-z][a-z0-9+.\-]*):/i.exec(squeezed);
    if (scheme && !/^(https?|mailto)$/i.test(scheme[1]))
      return null;
    return text;
  };

  function append(parent, child) {
    if (child === null || child === undefined || child === false)
      return;
    if (Array.isArray(child)) {
      child.forEach(function (c) { append(parent, c); });
      return;
    }
    if (typeof child === 'object' && typeof child.nodeType === 'number') {
      parent.appendChild(child);
      return;
    }
    parent.appendChild(document.createTextNode(String(child)));
  }

  // An element made by the DOM: texts only ever become text nodes or attribute values.
  QXSC.el = function (tag, attrs) {
    var element = document.createElement(tag);
    Object.keys(attrs || {}).forEach(function (name) {
      var value = attrs[name];
      if (value === null || value === undefined || value === false)
        return;
      var lower = name.toLowerCase();
      if (lower === 'on') {
        Object.keys(value).forEach(function (event) {
          if (typeof value[event] === 'function')
            element.addEventListener(event, value[event]);
        });
      } else if (lower === 'style') {
        if (typeof value === 'object')
          Object.keys(value).forEach(function (property) {
            if (value[property] !== null && value[property] !== undefined)
              element.style.setProperty(property, String(value[property]));
          });
      } else if (lower === 'class') {
        element.className = String(value);
      } else if (lower === 'value') {
        element.value = String(value);
      } else if (lower === 'checked' || lower === 'disabled' || lower === 'selected') {
        element[lower] = !!value;
      } else if (lower === 'href' || lower === 'src' || lower === 'action') {
        var address = QXSC.safeUrl(value);
        if (address !== null)
          element.setAttribute(lower, address);
      } else if (lower.indexOf('on') === 0 || lower === 'srcdoc' || lower === 'formaction') {
        // Handlers go through "on"; an attribute that holds script is never made from data.
      } else {
        element.setAttribute(name, value === true ? '' : String(value));
      }
    });
    for (var i = 2; i < arguments.length; ++i)
      append(element, arguments[i]);
    return element;
  };

  // A site message that may hold line marks: its text, with the marks as line breaks.
  QXSC.lines = function (text) {
    var fragment = document.createDocumentFragment();
    var parts = String(text === undefined || text === null ? '' : text).split(/<br\s*\/?>/i);
    parts.forEach(function (part, index) {
      if (index > 0)
        fragment.appendChild(document.createElement('br'));
      if (part !== '')
        fragment.appendChild(document.createTextNode(part));
    });
    return fragment;
  };

  var richKept = ['b', 'i', 'u', 'em', 'strong', 'br', 'p', 'ul', 'ol', 'li', 'span', 'small', 'a'];
  var richDropped = ['script', 'style', 'template', 'noscript', 'iframe', 'object', 'embed',
    'svg', 'math', 'title', 'head'];

  function copyRich(source, target) {
    for (var node = source.firstChild; node; node = node.nextSibling) {
      if (node.nodeType === 3) {
        target.appendChild(document.createTextNode(node.nodeValue));
      } else if (node.nodeType === 1) {
        var tag = node.nodeName.toLowerCase();
        if (richDropped.indexOf(tag) >= 0)
          continue;
        if (richKept.indexOf(tag) < 0) {
          copyRich(node, target);
          continue;
        }
        var copy = document.createElement(tag);
        if (tag === 'a') {
          var href = node.getAttribute('href');
          if (href !== null && /^\s*(https?:|mailto:)/i.test(href) && QXSC.safeUrl(href) !== null)
            copy.setAttribute('href', href.trim());
        }
        copyRich(node, copy);
        target.appendChild(copy);
      }
    }
  }

  // The site author's rich text (payment descriptions and instructions), through an allow-list:
  // it is parsed inert and copied element by element, so nothing of it can run.
  QXSC.rich = function (html) {
    var fragment = document.createDocumentFragment();
    var text = String(html === undefined || html === null ? '' : html);
    if (text === '')
      return fragment;
    var parsed = new DOMParser().parseFromString('<!doctype html><body>' + text, 'text/html');
    copyRich(parsed.body, fragment);
    return fragment;
  };

  var decimal = /^[+-]?(\d+(\.\d*)?|\.\d+)$/;

  // A number from the data or from a field: a number, or a text with "." or "," as decimal point.
  QXSC.num = function (x) {
    if (typeof x === 'number')
      return x;
    if (typeof x !== 'string')
      return NaN;
    var text = x.trim().replace(',', '.');
    return decimal.test(text) ? Number(text) : NaN;
  };

  // Rounded half away from zero; the product is trimmed first so that 1.005 stays 1.005.
  QXSC.round = function (x, decimals) {
    var value = QXSC.num(x);
    if (!isFinite(value))
      return value;
    var places = Math.max(0, Math.min(10, Math.floor(QXSC.num(decimals)) || 0));
    var factor = Math.pow(10, places);
    var scaled = Number((Math.abs(value) * factor).toPrecision(15));
    var rounded = Math.round(scaled) / factor;
    return value < 0 && rounded !== 0 ? -rounded : rounded;
  };

  function decimals(name, fallback) {
    var value = QXSC.num(QXSC.cfg(name, fallback));
    return isFinite(value) && value >= 0 ? Math.min(10, Math.floor(value)) : fallback;
  }

  function formatted(x, format, mark, places) {
    var value = QXSC.round(x, places);
    if (!isFinite(value))
      value = 0;
    var text = value.toFixed(places);
    var separator = String(QXSC.cfg('SC_LOCAL_DECIMALSEP', '.'));
    if (separator !== '.' && separator.length > 0 && separator.length < 4)
      text = text.replace('.', separator);
    var pattern = String(format || '');
    if (pattern === '' || pattern.indexOf(mark) < 0)
      return text;
    return pattern.split(mark).join(text);
  }

  // An amount in the shop's currency.
  QXSC.money = function (x) {
    return formatted(x, QXSC.cfg('SC_LOCAL_CURRFORMAT', ''), '{P}', decimals('SC_LOCAL_CURRDEC', 2));
  };

  // A weight in the shop's unit.
  QXSC.weight = function (x) {
    return formatted(x, QXSC.cfg('SC_LOCAL_WEIGHTFORMAT', ''), '{W}',
      decimals('SC_LOCAL_WEIGHTDEC', 3));
  };

  function storage() {
    try {
      return window.sessionStorage || null;
    } catch (e) {
      return null;
    }
  }

  function storageKey(name) {
    return String(QXSC.cfg('SC_STORAGE_UID', '')) + '-' + name;
  }

  // The shop's values of this browser tab; a browser that keeps nothing loses nothing else.
  QXSC.store = {
    get: function (name) {
      var s = storage();
      try {
        return s ? s.getItem(storageKey(name)) : null;
      } catch (e) {
        return null;
      }
    },
    set: function (name, text) {
      var s = storage();
      try {
        if (s)
          s.setItem(storageKey(name), String(text));
      } catch (e) {
        // full or refused: the page goes on without it
      }
    },
    remove: function (name) {
      var s = storage();
      try {
        if (s)
          s.removeItem(storageKey(name));
      } catch (e) {
        // refused: nothing to remove
      }
    },
    getJSON: function (name, fallback) {
      var text = QXSC.store.get(name);
      if (text === null || text === '')
        return fallback;
      try {
        var value = JSON.parse(text);
        return value === null || value === undefined ? fallback : value;
      } catch (e) {
        return fallback;
      }
    },
    setJSON: function (name, value) {
      QXSC.store.set(name, JSON.stringify(value));
    }
  };

  // A parameter of the page's address, decoded; empty when missing.
  QXSC.param = function (name) {
    try {
      var value = new URLSearchParams(window.location.search || '').get(name);
      return value === null ? '' : value;
    } catch (e) {
      return '';
    }
  };

  // The absolute address when url stays on the page's own web origin, else null.
  QXSC.sameOrigin = function (url) {
    try {
      var target = new URL(String(url), window.location.href);
      var here = new URL(window.location.href);
      if (target.protocol !== 'http:' && target.protocol !== 'https:')
        return null;
      return target.origin === here.origin ? target.href : null;
    } catch (e) {
      return null;
    }
  };

  var analyticsNames = {
    AddToCart: 'add_to_cart',
    InitiateCheckout: 'begin_checkout',
    Purchase: 'purchase',
    Search: 'search'
  };

  // A shop event for the advertising pixel and the analytics, each when its switch is on and
  // its script is on the page. A failing tracker never stops the shop.
  QXSC.track = function (event, data) {
    var d = data || {};
    var params = d.params || {};
    try {
      if (d.fb === true && typeof window.fbq === 'function')
        window.fbq('track', event, params);
    } catch (e) {
      // the pixel's own fault
    }
    try {
      if (d.ga === true && typeof window.gtag === 'function')
        window.gtag('event', analyticsNames[event] || String(event), params);
    } catch (e) {
      // the analytics' own fault
    }
  };

  var messageTimer = null;

  // A short notice at the top of the page; extra is a node shown under the text (a link).
  QXSC.message = function (text, kind, extra) {
    var old = document.getElementById('qxsc-message');
    if (old && old.parentNode)
      old.parentNode.removeChild(old);
    if (messageTimer !== null)
      clearTimeout(messageTimer);
    var error = kind === 'error';
    var box = QXSC.el('div', {
      id: 'qxsc-message',
      class: 'qxsc-message ' + (error ? 'alert alert-error' : 'alert alert-info'),
      role: error ? 'alert' : 'status',
      style: {
        position: 'fixed', top: '12px', left: '50%', transform: 'translateX(-50%)',
        'z-index': '10000', 'max-width': '90%', padding: '10px 16px', 'border-radius': '4px',
        'box-shadow': '0 2px 8px rgba(0,0,0,.25)', background: error ? '#fbeaea' : '#eef6fb',
        color: error ? '#8a1f11' : '#1d3d57', 'text-align': 'center'
      }
    }, QXSC.lines(text), extra ? QXSC.el('div', { style: { 'margin-top': '6px' } }, extra) : null);
    (document.body || document.documentElement).appendChild(box);
    var timeout = QXSC.num(QXSC.cfg('SC_ALERT_TIMEOUT', 3000));
    if (!isFinite(timeout) || timeout <= 0)
      timeout = 3000;
    messageTimer = setTimeout(function () {
      messageTimer = null;
      if (box.parentNode)
        box.parentNode.removeChild(box);
    }, timeout);
    return box;
  };

  // MD5 of the UTF-8 bytes, for the coupon digests on pages without the site's hash script.
  QXSC.md5 = function (text) {
    if (typeof window.qxMd5 === 'function')
      return window.qxMd5(text);
    var bytes = new TextEncoder().encode(String(text === undefined || text === null ? '' : text));
    var length = bytes.length;
    var words = new Array((((length + 8) >> 6) + 1) * 16).fill(0);
    for (var i = 0; i < length; ++i)
      words[i >> 2] |= bytes[i] << ((i % 4) * 8);
    words[length >> 2] |= 0x80 << ((length % 4) * 8);
    words[words.length - 2] = length * 8;
    var shifts = [7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21];
    var k = [];
    for (var n = 0; n < 64; ++n)
      k[n] = Math.floor(Math.abs(Math.sin(n + 1)) * 4294967296) | 0;
    var h0 = 0x67452301, h1 = 0xefcdab89 | 0, h2 = 0x98badcfe | 0, h3 = 0x10325476;
    for (var block = 0; block < words.length; block += 16) {
      var a = h0, b = h1, c = h2, d = h3;
      for (var j = 0; j < 64; ++j) {
        var f, g;
        if (j < 16) {
          f = (b & c) | (~b & d);
          g = j;
        } else if (j < 32) {
          f = (d & b) | (~d & c);
          g = (5 * j + 1) % 16;
        } else if (j < 48) {
          f = b ^ c ^ d;
          g = (3 * j + 5) % 16;
        } else {
          f = c ^ (b | ~d);
          g = (7 * j) % 16;
        }
        var sum = (a + f + k[j] + words[block + g]) | 0;
        var s = shifts[(j >> 4) * 4 + (j % 4)];
        a = d;
        d = c;
        c = b;
        b = (b + ((sum << s) | (sum >>> (32 - s)))) | 0;
      }
      h0 = (h0 + a) | 0;
      h1 = (h1 + b) | 0;
      h2 = (h2 + c) | 0;
      h3 = (h3 + d) | 0;
    }
    return [h0, h1, h2, h3].map(function (h) {
      var hex = '';
      for (var byte = 0; byte < 4; ++byte)
        hex += ((h >>> (byte * 8)) & 255).toString(16).padStart(2, '0');
      return hex;
    }).join('');
  };
})();
