// The shop's entry on every page that sells: dosc() draws the product blocks of the catalogue and
// item pages, keeps them up to date, empties the cart, and hands the checkout and the catalogue
// search to their own scripts.

var QXSC_SHOP = {
  RTL_LANG: %RTL_LANG%,
  TC_ADDQTYFIELD: %TC_ADDQTYFIELD%,
  TC_LBL_FIELDSEP: %TC_LBL_FIELDSEP%,
  TC_LBL_MORE: %TC_LBL_MORE%,
  TC_LBL_PRICE: %TC_LBL_PRICE%,
  TC_LBL_REFERENCE: %TC_LBL_REFERENCE%,
  TC_LBL_QUANTITY: %TC_LBL_QUANTITY%,
  TC_ERR_INVALIDQTY: %TC_ERR_INVALIDQTY%,
  TC_LBL_AVAILABILITY: %TC_LBL_AVAILABILITY%,
  TC_LBL_ADDTOCART: %TC_LBL_ADDTOCART%,
  TC_DISPLAY_PRICEVOL: %TC_DISPLAY_PRICEVOL%,
  TC_LBL_PRICEVOL1: %TC_LBL_PRICEVOL1%,
  TC_LBL_PRICEVOL2: %TC_LBL_PRICEVOL2%,
  TC_LBL_BUYNOW: %TC_LBL_BUYNOW%,
  TC_LBL_SHOWCART: %TC_LBL_SHOWCART%,
  URL_CHECKOUT: %URL_CHECKOUT%,
  TC_SHOWSTOCK: %TC_SHOWSTOCK%,
  TC_RADIO_SUBPRODUCTS: %TC_RADIO_SUBPRODUCTS%,
  FBPIXEL_EVENT_ACTIVATED: %FBPIXEL_EVENT_ACTIVATED%,
  GA_EVENT_ACTIVATED: %GA_EVENT_ACTIVATED%
};

var QXSC = window.QXSC || {};
window.QXSC = QXSC;

(function () {
  'use strict';

  function shop(name, fallback) {
    var value = window.QXSC_SHOP ? window.QXSC_SHOP[name] : undefined;
    return value === undefined || value === null ? fallback : value;
  }

  var text = QXSC.text;

  function label(name) {
    var separator = text(shop('TC_LBL_FIELDSEP', ':'));
    var caption = text(shop(name, ''));
    return caption === '' ? null
      : QXSC.el('span', { class: 'qxsc-lbl' }, QXSC.lines(caption), separator + ' ');
  }

  function trackers(params) {
    return {
      fb: shop('FBPIXEL_EVENT_ACTIVATED', false) === true,
      ga: shop('GA_EVENT_ACTIVATED', false) === true,
      params: params
    };
  }

  // The checkout page: the site's own page, never another address.
  function goToCheckout() {
    var address = QXSC.safeUrl(text(shop('URL_CHECKOUT', '')));
    if (address)
      window.location.href = address;
  }

  // The arguments each block was drawn with, so that the design view can draw it again.
  var blocks = {};

  function blockOf(puid) {
    var holder = document.getElementById(puid);
    if (!holder)
      return null;
    if (holder.classList && holder.classList.contains('qxsc-product'))
      return holder;
    return holder.querySelector('.qxsc-product');
  }

  // The variant key of the values the block's choosers show, in kind order.
  function chosenKey(block, product) {
    var ids = product.kinds.map(function (kind, index) {
      var select = block.querySelector('select[data-kind="' + index + '"]');
      if (select)
        return select.value;
      var checked = block.querySelector('input[data-kind="' + index + '"]:checked');
      return checked ? checked.value : '';
    });
    return ids.join('');
  }

  // Radio buttons group by name across the page: each block's choosers get names of their own,
  // as a product may show twice on one page.
  var drawnBlocks = 0;

  function chooser(product, kind, index, initial, group) {
    var name = group + '-k' + index;
    var caption = QXSC.el('span', { class: 'qxsc-lbl' }, kind.name,
      text(shop('TC_LBL_FIELDSEP', ':')) + ' ');
    if (shop('TC_RADIO_SUBPRODUCTS', true) === true) {
      return QXSC.el('div', { class: 'qxsc-kind', role: 'radiogroup' }, caption,
        kind.values.map(function (value) {
          return QXSC.el('label', { class: 'radio inline qxsc-value' },
            QXSC.el('input', {
              type: 'radio', name: name, value: value.id, 'data-kind': index,
              checked: value.id === initial
            }), ' ', value.name);
        }));
    }
    return QXSC.el('div', { class: 'qxsc-kind' },
      QXSC.el('label', null, caption, QXSC.el('select', { 'data-kind': index, name: name },
        kind.values.map(function (value) {
          return QXSC.el('option', { value: value.id, selected: value.id === initial }, value.name);
        }))));
  }

  function priceVolumes(product) {
    if (shop('TC_DISPLAY_PRICEVOL', false) !== true || product.qtyPrices.length === 0)
      return null;
    return QXSC.el('div', { class: 'qxsc-pricevol' }, product.qtyPrices.map(function (entry) {
      return QXSC.el('div', null, QXSC.lines(text(shop('TC_LBL_PRICEVOL1', ''))), ' ',
        QXSC.el('span', { class: 'qxsc-pricevol-price' }, QXSC.money(entry[1])), ' ',
        QXSC.lines(text(shop('TC_LBL_PRICEVOL2', ''))), ' ', String(entry[0]) + '+');
    }));
  }

  // The product block of a catalogue card or an item page.
  function productBlock(puid, hideRef, orderable, showCartButton, compact) {
    var product = QXSC.product(puid);
    if (!product)
      return QXSC.el('div', { class: 'qxsc-product qxsc-missing' });
    blocks[puid] = {
      hideRef: hideRef === true, orderable: orderable !== false,
      showCartButton: showCartButton === true, compact: compact === true
    };
    var first = product.variants.length > 0 ? product.variants[0].key : '';
    var initial = product.variants.length > 0
      ? QXSC.chosenValues(product, first) || [] : [];
    var block = QXSC.el('div', {
      class: 'qxsc-product' + (compact === true ? ' qxsc-compact' : ''),
      'data-puid': puid,
      dir: shop('RTL_LANG', false) === true ? 'rtl' : null,
      style: compact === true && QXSC.cfg('SC_CENTERPRICEINFO', false) === true
        ? { 'text-align': 'center' } : null
    });
    block.appendChild(QXSC.el('div', { class: 'qxsc-price' },
      compact === true ? null : label('TC_LBL_PRICE'),
      QXSC.el('span', { class: 'qx-price qxsc-price-value' }),
      ' ',
      QXSC.el('s', { class: 'qx-price striked qxsc-struck' })));
    block.appendChild(priceVolumes(product) || document.createTextNode(''));
    if (hideRef !== true)
      block.appendChild(QXSC.el('div', { class: 'qxsc-reference' }, label('TC_LBL_REFERENCE'),
        QXSC.el('span', { class: 'qxsc-ref' })));
    if (QXSC.cfg('SC_DISPLAYSTOCKAVAIL', true) === true)
      block.appendChild(QXSC.el('div', { class: 'qxsc-availability' }, label('TC_LBL_AVAILABILITY'),
        QXSC.el('img', { class: 'qxsc-stock-img', alt: '', width: 16, height: 16,
          style: { 'vertical-align': 'middle', display: 'none' } }),
        ' ', QXSC.el('span', { class: 'qxsc-stock' })));
    block.appendChild(QXSC.el('img', { class: 'qxsc-vpic', alt: '', style: { display: 'none' } }));
    var group = 'qxsc-choice-' + (++drawnBlocks);
    product.kinds.forEach(function (kind, index) {
      block.appendChild(chooser(product, kind, index, initial[index] ? initial[index].id : '', group));
    });
    if (product.custMsg && compact !== true)
      block.appendChild(QXSC.el('div', { class: 'qxsc-custmsg' },
        QXSC.el('label', null, QXSC.lines(product.custMsg.label), ' ',
          QXSC.el('input', { type: 'text', class: 'qxsc-msg', maxlength: 2000,
            value: product.custMsg.def }))));
    var canOrder = orderable !== false && product.maxQty !== 0 && product.price !== null;
    if (canOrder) {
      var actions = QXSC.el('div', { class: 'qxsc-actions' });
      var single = QXSC.cfg('SC_SINGLE_PRODUCT_MODE', false) === true;
      if (shop('TC_ADDQTYFIELD', false) === true && !single)
        actions.appendChild(QXSC.el('label', { class: 'qxsc-qty-label' }, label('TC_LBL_QUANTITY'),
          QXSC.el('input', { type: 'number', class: 'qxsc-qty input-mini', min: 1, step: 1,
            value: 1, inputmode: 'numeric' })));
      actions.appendChild(QXSC.el('button', {
        type: 'button', class: 'btn btn-primary qxsc-add',
        on: { click: function () { addFromBlock(block, puid, single); } }
      }, QXSC.lines(text(shop('TC_LBL_ADDTOCART', '')))));
      // Without its caption in the site's language the button would be an empty box.
      if (showCartButton === true && !single && text(shop('TC_LBL_BUYNOW', '')) !== '')
        actions.appendChild(QXSC.el('button', {
          type: 'button', class: 'btn qxsc-buynow',
          on: { click: function () { addFromBlock(block, puid, true); } }
        }, QXSC.lines(text(shop('TC_LBL_BUYNOW', '')))));
      block.appendChild(actions);
    }
    if (compact === true && product.link !== '' && product.kinds.length > 0)
      block.appendChild(QXSC.el('div', { class: 'qxsc-more' },
        QXSC.el('a', { href: product.link }, QXSC.lines(text(shop('TC_LBL_MORE', ''))))));
    // A variant chosen, or a quantity that reaches a quantity price.
    block.addEventListener('change', function (event) {
      if (event.target && event.target.hasAttribute('data-kind'))
        update(block, puid);
    });
    block.addEventListener('input', function (event) {
      if (event.target && event.target.classList.contains('qxsc-qty'))
        update(block, puid);
    });
    update(block, puid);
    return block;
  }

  // Brings a block up to the chosen variant: price, struck price, reference, availability,
  // picture and how much may still be ordered.
  function update(block, puid) {
    var product = QXSC.product(puid);
    if (!product || !block)
      return;
    var settings = blocks[puid] || { orderable: true };
    var key = product.kinds.length > 0 ? chosenKey(block, product) : '';
    var variant = QXSC.variant(puid, key);
    var find = function (selector) { return block.querySelector(selector); };
    var price = find('.qxsc-price-value');
    var struck = find('.qxsc-struck');
    var qtyField = find('.qxsc-qty');
    var qty = qtyField ? Math.max(1, Math.floor(QXSC.num(qtyField.value)) || 1) : 1;
    if (price) {
      var unit = variant ? QXSC.unitPrice(puid, key, qty) : NaN;
      price.textContent = isFinite(unit) ? QXSC.money(unit) : '';
    }
    if (struck) {
      var showStruck = product.struck !== null && variant && !variant.own && product.struck > 0;
      struck.textContent = showStruck ? QXSC.money(product.struck + (variant.price - product.price)) : '';
      struck.style.display = showStruck ? '' : 'none';
    }
    var ref = find('.qxsc-ref');
    if (ref)
      ref.textContent = variant ? variant.ref : product.ref;
    var availability = variant ? QXSC.availability(puid, key)
      : { state: null, stock: -1, orderable: false, limit: 0 };
    var stockText = find('.qxsc-stock');
    var stockImg = find('.qxsc-stock-img');
    if (stockText) {
      var state = availability.state;
      var shown = state ? state.label : '';
      if (shop('TC_SHOWSTOCK', false) === true && variant && availability.stock >= 0)
        shown += (shown ? ' ' : '') + '(' + availability.stock + ')';
      stockText.textContent = '';
      stockText.appendChild(QXSC.lines(shown));
      if (stockImg) {
        var picture = state && state.picture ? QXSC.safeUrl('_qxsc/' + state.picture) : null;
        if (picture) {
          stockImg.setAttribute('src', picture);
          stockImg.style.display = '';
        } else {
          stockImg.removeAttribute('src');
          stockImg.style.display = 'none';
        }
      }
      stockText.parentNode.setAttribute('data-state', state ? String(state.id) : '');
    }
    var vpic = find('.qxsc-vpic');
    if (vpic) {
      var own = variant && variant.picture && variant.picture !== product.picture
        ? QXSC.safeUrl(variant.picture) : null;
      if (own) {
        vpic.setAttribute('src', own);
        vpic.style.display = '';
      } else {
        vpic.removeAttribute('src');
        vpic.style.display = 'none';
      }
    }
    var actions = find('.qxsc-actions');
    if (actions) {
      var room = variant ? QXSC.cart.room(puid, key) : 0;
      var open = settings.orderable && availability.orderable && room > 0;
      actions.style.display = variant && availability.orderable ? '' : 'none';
      Array.prototype.forEach.call(actions.querySelectorAll('button'), function (button) {
        button.disabled = !open;
      });
      if (qtyField) {
        if (room > 0 && room < Infinity)
          qtyField.setAttribute('max', String(room));
        else
          qtyField.removeAttribute('max');
      }
    }
    block.setAttribute('data-key', key);
  }

  function addFromBlock(block, puid, checkout) {
    var product = QXSC.product(puid);
    if (!product)
      return;
    var key = product.kinds.length > 0 ? chosenKey(block, product) : '';
    var field = block.querySelector('.qxsc-qty');
    var qty = 1;
    if (field) {
      qty = QXSC.num(field.value);
      if (!isFinite(qty) || qty < 1 || Math.floor(qty) !== qty) {
        QXSC.message(QXSC.fill(text(shop('TC_ERR_INVALIDQTY', '')), { MAX: QXSC.cfg('SC_MAXQTE', '') }),
          'error');
        return;
      }
    }
    if (QXSC.cfg('SC_SINGLE_PRODUCT_MODE', false) === true)
      QXSC.cart.clear();
    var result = QXSC.cart.add(puid, key, qty);
    if (!result.ok) {
      QXSC.message(result.error, 'error');
      update(block, puid);
      return;
    }
    var message = block.querySelector('.qxsc-msg');
    if (message)
      QXSC.cart.message(puid, key, message.value);
    var unit = QXSC.unitPrice(puid, key, qty);
    QXSC.track('AddToCart', trackers({
      content_ids: [puid], content_type: 'product', value: isFinite(unit) ? unit * result.qty : 0
    }));
    update(block, puid);
    if (checkout) {
      goToCheckout();
      return;
    }
    notify(product, result);
  }

  // Tells the visitor that the product went into the cart, as the shop chose.
  function notify(product, result) {
    if (result.error) {
      QXSC.message(result.error, 'error');
      return;
    }
    var kind = Number(QXSC.cfg('SC_ADDITEM_NOTIFY', 0));
    if (kind !== 1 && kind !== 2)
      return;
    var withCheckout = text(QXSC.cfg('STR_PCONFIRMADDEX', ''));
    if (withCheckout !== '') {
      if (window.confirm(QXSC.plain(QXSC.fill(withCheckout, { PROD: product.title }))))
        goToCheckout();
      return;
    }
    var added = QXSC.fill(text(QXSC.cfg('STR_PCONFIRMADD', '')), { PROD: product.title });
    var link = null;
    if (kind === 2)
      link = QXSC.el('a', { class: 'btn btn-small qxsc-showcart', href: text(shop('URL_CHECKOUT', '')) },
        QXSC.lines(text(shop('TC_LBL_SHOWCART', ''))));
    if (added !== '' || link)
      QXSC.message(added, 'info', link);
  }

  // The design view edited a product: its row takes the new values and its block is drawn again.
  // The status is the editor's code of the replenishment time: 2 to 6 for 7 days, 7 to 15 days,
  // 15 days or more, an unknown delay and out of stock.
  function changedInDesign(puid, price, struck, reference, stock, status) {
    var row = QXSC.productRow(puid);
    if (!row) {
      row = [puid, '', '', '', '-1', '', '', '0', '', '', '1', '-1', '1', '-1', undefined, '', '', '',
        [], []];
      if (window.QXSC_DATA && Array.isArray(window.QXSC_DATA.SC_PRODUCTS))
        window.QXSC_DATA.SC_PRODUCTS.push(row);
    }
    var priceValue = QXSC.num(text(price));
    row[4] = isFinite(priceValue) ? String(priceValue) : '0';
    var struckValue = QXSC.num(text(struck));
    row[5] = isFinite(struckValue) ? String(struckValue) : '';
    row[1] = text(reference);
    var stockValue = QXSC.num(text(stock));
    row[13] = isFinite(stockValue) && stockValue >= 0 ? String(Math.floor(stockValue)) : '-1';
    var statusValue = Number(status);
    if (status !== undefined && status !== null && status !== '' &&
        statusValue >= 2 && statusValue <= 6)
      row[14] = STS_OUT_1 + Math.floor(statusValue) - 2;
    var holder = document.getElementById(puid);
    var settings = blocks[puid];
    if (holder && settings) {
      holder.textContent = '';
      holder.appendChild(productBlock(puid, settings.hideRef, settings.orderable,
        settings.showCartButton, settings.compact));
    }
  }

  // Empties the cart, its popover and the checkout under way.
  function emptyCart() {
    if (QXSC.cart)
      QXSC.cart.clear();
    QXSC.store.remove('cart');
    QXSC.store.remove('popover');
    QXSC.store.remove('order');
    QXSC.store.remove('messages');
  }

  function run(command, args) {
    switch (command) {
    case 'ec':
      emptyCart();
      return undefined;
    case 'dp':
      return productBlock(text(args[0]), args[1], args[2], args[3], args[4]);
    case 'up':
      if (blocks[text(args[0])])
        blocks[text(args[0])].orderable = args[1] !== false;
      update(blockOf(text(args[0])), text(args[0]));
      return undefined;
    case 'cd':
      changedInDesign(text(args[0]), args[1], args[2], args[3], args[4], args[5]);
      return undefined;
    case 'co':
      if (QXSC.checkout && typeof QXSC.checkout.show === 'function')
        QXSC.checkout.show(text(args[0]));
      return undefined;
    case 'se':
      if (QXSC.search2 && typeof QXSC.search2.run === 'function')
        QXSC.search2.run();
      return undefined;
    default:
      return undefined;
    }
  }

  // The pages' one entry into the shop. A failing product must not stop the page's other
  // products, so the fault is reported and the call gives nothing.
  window.dosc = function (command) {
    var args = Array.prototype.slice.call(arguments, 1);
    try {
      return run(text(command), args);
    } catch (e) {
      if (window.console && console.error)
        console.error('dosc ' + text(command) + ': ' + (e && e.message ? e.message : e));
      return command === 'dp' ? document.createTextNode('') : undefined;
    }
  };
})();
