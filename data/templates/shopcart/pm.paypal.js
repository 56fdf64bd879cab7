// PayPal button of the shop's checkout. The site build puts the mode's settings in front of this
// text: PW_PAYPAL_... variables, PW_PUBLIC_KEY and SC_PAYPAL_IPN_URL.

function sc_paypal_setting(name, fallback) {
  var scope = typeof window !== 'undefined' ? window : this;
  var value = scope ? scope[name] : undefined;
  return value === undefined || value === null || value === '' ? fallback : value;
}

// Seals a text with the site's public key for the shop's server scripts (RSA-OAEP with SHA-1,
// as PHP's OpenSSL opens it). Resolves to base64, or to '' where the browser cannot seal.
function sc_paypal_seal(text) {
  var pem = String(sc_paypal_setting('PW_PUBLIC_KEY', ''));
  var subtle = typeof crypto !== 'undefined' && crypto.subtle;
  if (!pem || !subtle) {
    return Promise.resolve('');
  }
  var body = atob(pem.replace(/-----[^-]+-----/g, '').replace(/\s+/g, ''));
  var der = new Uint8Array(body.length);
  for (var i = 0; i < body.length; i++) {
    der[i] = body.charCodeAt(i);
  }
  return subtle
    .importKey('spki', der, { name: 'RSA-OAEP', hash: 'SHA-1' }, false, ['encrypt'])
    .then(function (key) {
      return subtle.encrypt({ name: 'RSA-OAEP' }, key, new TextEncoder().encode(String(text)));
    })
    .then(function (sealed) {
      var bytes = new Uint8Array(sealed);
      var binary = '';
      for (var j = 0; j < bytes.length; j++) {
        binary += String.fromCharCode(bytes[j]);
      }
      return btoa(binary);
    })
    .catch(function () {
      return '';
    });
}

var SC_PAYPAL_COLORS = { gold: '#ffc439', blue: '#0070ba', silver: '#eeeeee', black: '#2c2e2f', white: '#ffffff' };

// Puts the button into the element of that id (when given) and returns its HTML. `order` holds
// the order's id, label, total and currency; without it the cart's sc_order_info() is asked.
function sc_paypal(divid, order) {
  var info = order || (typeof sc_order_info === 'function' ? sc_order_info() : null) || {};
  var sandbox = String(sc_paypal_setting('PW_PAYPAL_SANDBOX', '0')) === '1';
  var form = document.createElement('form');
  form.method = 'post';
  form.action = sandbox ? 'https://www.sandbox.paypal.com/cgi-bin/webscr' : 'https://www.paypal.com/cgi-bin/webscr';
  var values = {
    'cmd': '_xclick',
    'business': sc_paypal_setting('PW_PAYPAL_MERCHANT_ID', ''),
    'item_name': info.label || info.id || '',
    'invoice': info.id || '',
    'amount': info.total || '',
    'currency_code': info.currency || sc_paypal_setting('PW_PAYPAL_CURRENCY', 'USD'),
    'notify_url': sc_paypal_setting('SC_PAYPAL_IPN_URL', ''),
    'return': sc_paypal_setting('PW_PAYPAL_RETURN_URL', ''),
    'no_shipping': String(sc_paypal_setting('PW_PAYPAL_SHIPPING', '0')) === '1' ? '2' : '1',
    'charset': 'utf-8'
  };
  for (var name in values) {
    if (Object.prototype.hasOwnProperty.call(values, name) && values[name] !== '') {
      var input = document.createElement('input');
      input.type = 'hidden';
      input.name = name;
      input.value = String(values[name]);
      form.appendChild(input);
    }
  }
  var button = document.createElement('button');
  button.type = 'submit';
  button.className = 'btn btn-primary sc-paypal';
  button.textContent = String(sc_paypal_setting('PW_PAYPAL_BUTTON_TEXT', 'PayPal'));
  var color = SC_PAYPAL_COLORS[String(sc_paypal_setting('PW_PAYPAL_BTN_COLOR', 'gold'))];
  if (color) {
    button.style.backgroundColor = color;
    button.style.color = color === '#ffc439' || color === '#eeeeee' || color === '#ffffff' ? '#111111' : '#ffffff';
  }
  if (String(sc_paypal_setting('PW_PAYPAL_BTN_PILL', '0')) === '1') {
    button.style.borderRadius = '2em';
  }
  form.appendChild(button);
  var holder = divid ? document.getElementById(divid) : null;
  if (holder) {
    holder.innerHTML = '';
    holder.appendChild(form);
  }
  return form.outerHTML;
}
