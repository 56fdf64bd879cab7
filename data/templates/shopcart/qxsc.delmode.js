// The delivery step of the checkout: the delivery modes offered to the customer's country with
// their prices, and the pick-up point chooser of the modes that deliver to one.

var QXSC = QXSC || {};

var QXSC_DELMODE = {
  STR_NODELIVERYMODE: %STR_NODELIVERYMODE%,
  BTN_OK: %BTN_OK%,
  STR_MR_LABEL_PR: %STR_MR_LABEL_PR%,
  STR_MR_NO_PR: %STR_MR_NO_PR%
};

QXSC.delmode = (function () {
  var S = function () {
    return QXSC_DELMODE;
  };

  var text = QXSC.text;

  var save = QXSC.saveCheckout;

  function offered(state) {
    var order = QXSC.order(state);
    return QXSC.delivery(state, order) || [];
  }

  function picture(name) {
    var holder = document.querySelector('script[src*="qxsc.delmode"]');
    var base = holder ? holder.getAttribute('src').replace(/[^/]*$/, '') : '_qxsc/';
    return base + encodeURIComponent(name);
  }

  // The pick-up point's account code of a mode, or ''.
  function pickupCode(mode) {
    var found = /^WID_MONDIALRELAY:(.*)$/.exec(text(mode.widget));
    return found ? found[1] : '';
  }

  // Opens the chooser of pick-up points of the mode into box.
  function choosePoint(box, code, state) {
    // The design view has no pick-up point service: it shows the caption with no point. The
    // guard is kept as written by the obfuscated variant, so it names global names only.
    if(false==true){
      arguments[0].textContent = QXSC_DELMODE.STR_MR_LABEL_PR + ' ' + QXSC_DELMODE.STR_MR_NO_PR;
      return false;}
    var $ = window.jQuery;
    if (!$ || !$.fn || !$.fn.MR_ParcelShopPicker) {
      return false;
    }
    var target = QXSC.el('input', { type: 'hidden', id: 'qxsc_dm_point' });
    var picker = QXSC.el('div', { id: 'qxsc_dm_picker' });
    box.appendChild(target);
    box.appendChild(picker);
    $(picker).MR_ParcelShopPicker({
      Target: '#qxsc_dm_point',
      Brand: code,
      Country: text(state.country),
      OnParcelShopSelected: function (point) {
        var cust = (QXSC.store.getJSON('order', null) || {}).cust || {};
        cust.pickup = [point.ID, point.Nom, point.Adresse1, point.CP,
            point.Ville].map(text).join(' ');
        save({ cust: cust });
        var shown = box.querySelector('.qxsc-dm-point');
        if (shown) {
          shown.textContent = text(S().STR_MR_LABEL_PR) + ' ' + cust.pickup;
        }
      }
    });
    return true;
  }

  // Draws the modes offered to state's country as a choice; the first is chosen when none was.
  function render(container, state) {
    var el = QXSC.el;
    var modes = offered(state);
    container.textContent = '';
    if (!modes.length) {
      container.appendChild(el('div', { class: 'qxsc-dm-none' },
          QXSC.lines(text(S().STR_NODELIVERYMODE))));
      return;
    }
    var chosen = null;
    for (var i = 0; i < modes.length; i++) {
      if (modes[i].uid === state.dm) {
        chosen = modes[i];
      }
    }
    if (!chosen) {
      chosen = modes[0];
      state = save({ dm: chosen.uid, dz: chosen.zone });
    }
    var list = el('div', { class: 'qxsc-dm-list', role: 'radiogroup' });
    var opened = null;
    modes.forEach(function (mode) {
      var code = pickupCode(mode);
      var extra = el('div', { class: 'qxsc-dm-extra' });
      if (code) {
        var cust = state.cust || {};
        extra.appendChild(el('div', { class: 'qxsc-dm-point' }, text(S().STR_MR_LABEL_PR) + ' ' +
          (cust.pickup ? text(cust.pickup) : text(S().STR_MR_NO_PR))));
      }
      var input = el('input', {
        type: 'radio',
        name: 'qxsc_dm',
        value: mode.uid,
        checked: mode === chosen,
        on: {
          change: function () {
            state = save({ dm: mode.uid, dz: mode.zone });
            if (code) {
              choosePoint(extra, code, state);
            }
          }
        }
      });
      // The pick-up point chooser stands beside the label: a click in it chooses no mode.
      list.appendChild(el('div', { class: 'qxsc-dm-item' },
        el('label', { class: 'qxsc-dm-mode', 'data-uid': text(mode.uid) },
          input, ' ',
          mode.icon ? el('img', { class: 'qxsc-dm-icon', src: picture(mode.icon), alt: '' }) : null,
          el('span', { class: 'qxsc-dm-name' }, text(mode.name)), ' ',
          el('span', { class: 'qxsc-dm-price' }, QXSC.money(mode.price)),
          mode.description ? el('div', { class: 'qxsc-dm-desc' },
              QXSC.rich(text(mode.description))) : null),
        extra));
      if (code && mode === chosen) {
        opened = function () {
          choosePoint(extra, code, state);
        };
      }
    });
    container.appendChild(list);
    if (opened) {
      opened();
    }
  }

  // A mode that delivers to a pick-up point needs one chosen, where the chooser is there.
  function pointMissing(mode, state) {
    var $ = window.jQuery;
    var cust = state.cust || {};
    return pickupCode(mode) !== '' && !!$ && !!$.fn && !!$.fn.MR_ParcelShopPicker && !cust.pickup;
  }

  // True when the mode stored for the checkout is offered to its country.
  function check(state) {
    var modes = offered(state);
    for (var i = 0; i < modes.length; i++) {
      if (modes[i].uid === state.dm) {
        if (!pointMissing(modes[i], state)) {
          return true;
        }
        if (QXSC.message) {
          QXSC.message(text(S().STR_MR_LABEL_PR) + ' ' + text(S().STR_MR_NO_PR), 'error');
        }
        return false;
      }
    }
    var country = QXSC.country ? QXSC.country(text(state.country)) : null;
    var message = typeof QXSC_CART !== 'undefined' && QXSC_CART.STR_ERR_NODM ?
      QXSC.fill(QXSC_CART.STR_ERR_NODM, { C: country ? country.name : text(state.country) }) :
      S().STR_NODELIVERYMODE;
    if (QXSC.message) {
      QXSC.message(text(message), 'error');
    }
    return false;
  }

  return { render: render, check: check, choosePoint: choosePoint };
})();
