// Offline payments (cheque, bank transfer, cash): the payee's details and the button that
// confirms the order. The site build puts the mode's settings in front of this text as
// variables named after the mode (PW_CHECK_..., PW_WIRE_..., PW_CASH_...); every one of them
// that holds a text and is not one of the mode's own texts below is a line of the details.

var SC_OFFLINE_TEXTS = ['TITLE', 'DESC', 'INSTR', 'EMAIL_INSTR', 'BUTTON_TEXT'];

function sc_offline(divid, prefix) {
  var scope = typeof window !== 'undefined' ? window : this;
  var names = scope ? Object.keys(scope) : [];
  var box = document.createElement('div');
  box.className = 'sc-offline';
  for (var i = 0; i < names.length; i++) {
    var name = names[i];
    var value = scope[name];
    var rest = name.indexOf(prefix) === 0 ? name.substring(prefix.length) : null;
    if (rest && SC_OFFLINE_TEXTS.indexOf(rest) < 0 && !/_LIST$/.test(rest) &&
        typeof value === 'string' && value !== '') {
      var line = document.createElement('p');
      line.textContent = value;
      box.appendChild(line);
    }
  }
  var button = document.createElement('button');
  button.type = 'button';
  button.className = 'btn btn-primary sc-offline-confirm';
  var label = scope ? scope[prefix + 'BUTTON_TEXT'] : '';
  button.textContent = typeof label === 'string' && label !== '' ? label : 'OK';
  button.setAttribute('onclick', "if(typeof sc_order_confirm==='function')sc_order_confirm();");
  box.appendChild(button);
  var holder = divid ? document.getElementById(divid) : null;
  if (holder) {
    holder.innerHTML = '';
    holder.appendChild(box);
  }
  return box.outerHTML;
}

function sc_check(divid) {
  return sc_offline(divid, 'PW_CHECK_');
}

function sc_wiretransfer(divid) {
  return sc_offline(divid, 'PW_WIRE_');
}

function sc_cash(divid) {
  return sc_offline(divid, 'PW_CASH_');
}
